// The server's request path: the input is what one client sends on one
// connection, handed to the board's own server and API with a real store
// (SQLite in the scratch folder, the example pack kept in it) and the real
// workers. Whatever is sent, each answer is whole HTTP with a status the
// API gives, each JSON body parses, and the boards change only by a game
// answered 201 or one deleted with 204.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "api.h"
#include "daemon.h"
#include "deadlines.h"
#include "harness.h"
#include "rates.h"
#include "store.h"
#include "verify.h"

namespace {

// How long an answer may be waited for once the server holds no request.
constexpr int QUIET_MS = 100;
// Longer than any replay of an input: past it the server has hung.
constexpr int64_t ANSWER_MOST_MS = 60000;

int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

MHD_Daemon* server = nullptr;
std::string packBoard;

// A pack kept, so that a game sent on it takes the pack's path: named by
// the pack worker, as the server names the packs it keeps.
void keepExamplePack()
{
    std::string pack;
    char buf[4096];
    FILE* f = fopen(QUENZAR_PACK, "rb");
    fuzzCheck(f != nullptr, "no example pack");
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        pack.append(buf, n);
    fclose(f);
    proveUse(QUENZAR_PROVER);
    ProvenPack named = namePack(pack);
    fuzzCheck(named.verdict == PACK_PROVEN, "the example pack is not named");
    StoreResult kept = storeAddPack(named.board, named.levels, pack);
    fuzzCheck(kept == STORE_OK || kept == STORE_DUPLICATE, "the example pack is not kept");
    packBoard = named.board;
}
int listener = -1;
struct sockaddr_in listening;

void startServer()
{
    // A client gone mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);
    fuzzEnterScratch();
    std::string why;
    fuzzCheck(storeOpen("sqlite:board.db", &why), why.c_str());
    verifyUse(QUENZAR_WORKER, QUENZAR_DATA_DIR, 2);
    keepExamplePack();
    apiUse({});
    RateLimits unlimited;
    for (int k = 0; k < RATE_KINDS; k++)
        unlimited.most[k] = 1e9;
    ratesUse(unlimited);
    // Short deadlines, so that an input that stops mid-request is let go soon.
    deadlinesUse(1, 1);
    server = daemonStart(-1, DaemonLimits{2, 32});
    fuzzCheck(server != nullptr, "the daemon does not start");
    listening = {};
    listening.sin_family = AF_INET;
    listening.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof listening;
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fuzzCheck(listener >= 0 && bind(listener, (const struct sockaddr*)&listening, size) == 0 &&
                  listen(listener, 4) == 0 && getsockname(listener, (struct sockaddr*)&listening, &size) == 0,
              "no socket to listen on 127.0.0.1");
    atexit([] {
        daemonStop(server);
        storeClose();
    });
}

// The games of the main board and the pack's.
int64_t boardTotal()
{
    int64_t all = 0;
    for (const std::string& board : {std::string(MAIN_BOARD), packBoard}) {
        std::vector<GameEntry> entries;
        int64_t total = -1;
        fuzzCheck(storeBoard(board, 0, 1, &entries, &total) == STORE_OK, "the board cannot be read");
        all += total;
    }
    return all;
}

// The input written as the client, everything the server says read back,
// until it closes or has been quiet with no request held.
std::string converse(const uint8_t* data, size_t size)
{
    // A connection over TCP on 127.0.0.1, as a client's, its server end
    // handed to the daemon.
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fuzzCheck(client >= 0 && connect(client, (const struct sockaddr*)&listening, sizeof listening) == 0, "connect");
    struct sockaddr_in from;
    socklen_t fromSize = sizeof from;
    int accepted = accept4(listener, (struct sockaddr*)&from, &fromSize, SOCK_CLOEXEC);
    fuzzCheck(accepted >= 0, "accept");
    fuzzCheck(MHD_add_connection(server, accepted, (const struct sockaddr*)&from, fromSize) == MHD_YES,
              "the connection is not taken");
    fcntl(client, F_SETFL, O_NONBLOCK);
    std::string said;
    size_t written = 0;
    int64_t start = nowMs(), heard = start;
    for (;;) {
        struct pollfd p = {client, (short)(POLLIN | (written < size ? POLLOUT : 0)), 0};
        poll(&p, 1, 10);
        if (written < size && (p.revents & POLLOUT)) {
            ssize_t w = send(client, data + written, size - written, MSG_NOSIGNAL);
            if (w > 0)
                written += (size_t)w, heard = nowMs();
            else if (w < 0 && errno != EAGAIN)
                written = size;  // the server closed: the rest is not taken
        }
        if (p.revents & (POLLIN | POLLHUP)) {
            char buf[65536];
            ssize_t r = read(client, buf, sizeof buf);
            if (r == 0 || (r < 0 && errno != EAGAIN))
                break;
            if (r > 0)
                said.append(buf, (size_t)r), heard = nowMs();
        }
        int64_t now = nowMs();
        if (written >= size && apiRequestsHeld() == 0 && now - heard > QUIET_MS)
            break;
        fuzzCheck(now - start < ANSWER_MOST_MS, "the server did not answer in a minute");
    }
    close(client);
    return said;
}

// A JSON value from `at`, as strict JSON reads it; false for anything else.
bool jsonValue(const std::string& s, size_t* at, int depth);

void blank(const std::string& s, size_t* at)
{
    while (*at < s.size() && strchr(" \t\r\n", s[*at]))
        ++*at;
}

bool jsonString(const std::string& s, size_t* at)
{
    if (s[*at] != '"')
        return false;
    for (++*at; *at < s.size(); ++*at) {
        unsigned char c = (unsigned char)s[*at];
        if (c == '"')
            return ++*at, true;
        if (c < 0x20)
            return false;
        if (c == '\\') {
            ++*at;
            if (*at >= s.size() || !strchr("\"\\/bfnrtu", s[*at]))
                return false;
            if (s[*at] == 'u') {
                if (*at + 4 >= s.size())
                    return false;
                for (int i = 1; i <= 4; i++)
                    if (!isxdigit((unsigned char)s[*at + i]))
                        return false;
                *at += 4;
            }
        }
    }
    return false;
}

bool jsonValue(const std::string& s, size_t* at, int depth)
{
    blank(s, at);
    if (*at >= s.size() || depth > 8)
        return false;
    char c = s[*at];
    if (c == '"')
        return jsonString(s, at);
    if (c == '{' || c == '[') {
        char close = c == '{' ? '}' : ']';
        ++*at;
        blank(s, at);
        if (*at < s.size() && s[*at] == close)
            return ++*at, true;
        for (;;) {
            if (c == '{') {
                blank(s, at);
                if (*at >= s.size() || !jsonString(s, at))
                    return false;
                blank(s, at);
                if (*at >= s.size() || s[(*at)++] != ':')
                    return false;
            }
            if (!jsonValue(s, at, depth + 1))
                return false;
            blank(s, at);
            if (*at >= s.size())
                return false;
            if (s[*at] == close)
                return ++*at, true;
            if (s[(*at)++] != ',')
                return false;
        }
    }
    size_t begin = *at;
    if (s[*at] == '-')
        ++*at;
    while (*at < s.size() && isdigit((unsigned char)s[*at]))
        ++*at;
    return *at > begin && isdigit((unsigned char)s[*at - 1]);
}

bool wholeJson(const std::string& body)
{
    size_t at = 0;
    if (!jsonValue(body, &at, 0))
        return false;
    blank(body, &at);
    return at == body.size();
}

// The statuses this server gives, its own and libmicrohttpd's.
bool knownStatus(int status)
{
    static const int KNOWN[] = {100, 200, 201, 204, 301, 400, 403, 404, 405, 409, 413, 414, 422, 429, 431, 503, 505};
    for (int k : KNOWN)
        if (status == k)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!server)
        startServer();
    int64_t before = boardTotal();
    std::string said = converse(data, size);
    int added = 0, deleted = 0;
    for (size_t at = 0; at < said.size();) {
        fuzzCheck(said.compare(at, 9, "HTTP/1.1 ") == 0 || said.compare(at, 9, "HTTP/1.0 ") == 0,
                  "an answer that is not HTTP");
        int status = atoi(said.c_str() + at + 9);
        fuzzCheck(knownStatus(status), "a status the server does not give");
        size_t headEnd = said.find("\r\n\r\n", at);
        fuzzCheck(headEnd != std::string::npos, "an answer cut in its headers");
        std::string head = said.substr(at, headEnd - at);
        size_t length = 0;
        size_t found = head.find("\r\nContent-Length: ");
        if (found != std::string::npos)
            length = strtoul(head.c_str() + found + 18, nullptr, 10);
        // A 100 Continue and the answer to a HEAD have no body: the next
        // answer, or the end, follows the headers at once.
        bool next = said.compare(headEnd + 4, 9, "HTTP/1.1 ") == 0 || headEnd + 4 == said.size();
        if (status == 100 || next)
            length = 0;
        fuzzCheck(headEnd + 4 + length <= said.size(), "an answer cut in its body");
        std::string body = said.substr(headEnd + 4, length);
        // A 204 and the answer to a HEAD are typed but empty.
        if (head.find("\r\nContent-Type: application/json") != std::string::npos)
            fuzzCheck(body.empty() || wholeJson(body), "a JSON answer that does not parse");
        added += status == 201;
        deleted += status == 204;
        at = headEnd + 4 + length;
    }
    fuzzCheck(boardTotal() == before + added - deleted, "the board changed by more than its answers said");
    return 0;
}
