// The desktop's requests to a shared table, through libcurl: each game
// sent on a thread of its own, a recording fetched before the window opens.
#include "platform/net/net.h"
#include <curl/curl.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// As much as the table takes of one game or one pack.
constexpr size_t ANSWER_MAX_BYTES = 1 << 20;
// A table that does not answer must not keep the game from quitting long.
constexpr long CONNECT_SECONDS = 5;
constexpr long REQUEST_SECONDS = 20;

static std::vector<std::thread> sending;

struct Received {
    std::string body;
    bool tooLong = false;
};

static size_t received(char* data, size_t size, size_t n, void* to)
{
    Received* r = (Received*)to;
    if (r->body.size() + size * n > ANSWER_MAX_BYTES) {
        r->tooLong = true;
        return 0;
    }
    r->body.append(data, size * n);
    return size * n;
}

static void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request: the status (0 when there was no answer) and its body, or why none came.
static long perform(const std::string& url, const std::string* post, Received* r, std::string* why)
{
    initOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        *why = "no network requests can be made";
        return 0;
    }
    char error[CURL_ERROR_SIZE] = "";
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, REQUEST_SECONDS);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, received);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, r);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "quenzar/" QUENZAR_VERSION);
    if (post) {
        headers = curl_slist_append(headers, "Content-Type: text/plain; charset=utf-8");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)post->size());
    }
    CURLcode done = curl_easy_perform(curl);
    long status = 0;
    if (done == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    else if (r->tooLong)
        *why = "it answers more than the 1 MiB a table sends of a game or a pack";
    else
        *why = *error ? error : curl_easy_strerror(done);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

// A field of the table's flat JSON answer, as text; "" when it has none.
// Its strings are the server's own, escaped only where JSON must.
static std::string field(const std::string& json, const char* key)
{
    size_t at = json.find("\"" + std::string(key) + "\":");
    if (at == std::string::npos)
        return "";
    at = json.find_first_not_of(" ", at + strlen(key) + 3);
    if (at == std::string::npos)
        return "";
    if (json[at] != '"')
        return json.substr(at, json.find_first_of(",}\n", at) - at);
    std::string text;
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; i++) {
        if (json[i] == '\\' && i + 1 < json.size())
            i++;
        text += json[i];
    }
    return text;
}

// How a pack the table does not keep yet is put there, for the player to do.
static std::string howToPublish(const std::string& server, const std::string& pack)
{
    return "; publish " + pack + " there first, by the editor's Publish or by curl --data-binary @" + pack + " " +
           server + "/api/v1/packs";
}

static void sendGame(std::string server, std::string recording, std::string pack)
{
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    Received r;
    std::string why;
    long status = perform(server + "/api/v1/games", &recording, &r, &why);
    std::string error = field(r.body, "error");
    if (status == 201 && pack.empty())
        fprintf(stderr, "quenzar: the game of %s, %s points, is number %s on the table at %s (delete it with the token %s)\n",
                field(r.body, "name").c_str(), field(r.body, "score").c_str(), field(r.body, "rank").c_str(),
                server.c_str(), field(r.body, "token").c_str());
    else if (status == 201)
        fprintf(stderr, "quenzar: the game of %s, %s points, is number %s on the table of %s at %s (its board %s; "
                        "delete it with the token %s)\n",
                field(r.body, "name").c_str(), field(r.body, "score").c_str(), field(r.body, "rank").c_str(),
                pack.c_str(), server.c_str(), field(r.body, "board").c_str(), field(r.body, "token").c_str());
    else if (status != 0)
        fprintf(stderr, "quenzar: the table at %s did not take the game%s%s: it answers %ld%s%s%s\n", server.c_str(),
                pack.empty() ? "" : " on ", pack.c_str(), status, error.empty() ? "" : ": ", error.c_str(),
                status == 422 && !pack.empty() && error.find("publish") != std::string::npos
                    ? howToPublish(server, pack).c_str()
                    : "");
    else
        fprintf(stderr, "quenzar: the game was not sent to the table at %s: %s\n", server.c_str(), why.c_str());
}

void netSendGame(const std::string& server, const std::string& recording, const std::string& pack)
{
    initOnce();
    sending.emplace_back(sendGame, server, recording, pack);
}

void netFinishSending()
{
    for (std::thread& t : sending)
        t.join();
    sending.clear();
}

bool netFetch(const std::string& url, std::string* body, std::string* why)
{
    Received r;
    long status = perform(url, nullptr, &r, why);
    if (status == 0)
        return false;
    if (status != 200) {
        *why = "it answers " + std::to_string(status);
        return false;
    }
    *body = std::move(r.body);
    return true;
}
