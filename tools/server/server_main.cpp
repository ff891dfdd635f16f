// quenzar-server: the shared board of scores. Every game it is sent is
// replayed by the game's own code before it counts; anyone can fetch the
// recordings to watch how a score was made.
//   quenzar-server [--listen HOST:PORT] [--db sqlite:FILE|postgresql://...] [--read-db postgresql://...]
//                  [--site DIR] [--workers N]
//                  [--allow-origin ORIGIN] [--submit-rate N] [--read-rate N]
//                  [--connections-per-address N] [--header-timeout S] [--body-timeout S]
//   quenzar-server hide ID [--db URL]
//   quenzar-server rekey [--db URL] [--workers N]
#include <microhttpd.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "api.h"
#include "daemon.h"
#include "deadlines.h"
#include "platform/folders.h"
#include "rates.h"
#include "rekey.h"
#include "site.h"
#include "store.h"
#include "verify.h"

// Turns the command line into one ServerOptions, opens the board's database, and then does one of
// three things: hides a game, rekeys the kept ones, or serves until SIGTERM or SIGINT. The store
// comes first because all three need it. The other modules are handed their settings before the
// daemon starts, so no request meets them unset. Status 2 means a bad command line and 1 a failure
// to open, hide or listen.
static const char USAGE[] =
    "Usage: quenzar-server [OPTION]...\n"
    "       quenzar-server hide ID [--db URL]\n"
    "       quenzar-server rekey [--db URL] [--workers N]\n"
    "Serves the shared board of Quenzar's scores: each game sent is replayed\n"
    "before it counts.\n"
    "\n"
    "  --listen HOST:PORT     where to answer (default 127.0.0.1:8080; port 0\n"
    "                         takes a free one)\n"
    "  --db URL               the board's database: sqlite:FILE (default\n"
    "                         $XDG_DATA_HOME/quenzar-server/board.db, or\n"
    "                         board.db in $STATE_DIRECTORY under systemd), or\n"
    "                         postgresql://... as libpq takes it\n"
    "  --read-db URL          a streaming replica of a PostgreSQL --db, as libpq\n"
    "                         takes it: the boards, their games' recordings and\n"
    "                         the packs are read from it, a moment behind the\n"
    "                         writes; from --db while it does not answer\n"
    "  --site DIR             also serve the files of this folder (the page's),\n"
    "                         compressed for a browser that takes gzip\n"
    "  --workers N            games replayed and packs proven at once\n"
    "                         (default: the cores)\n"
    "  --allow-origin ORIGIN  let pages of ORIGIN call the API\n"
    "  --submit-rate N        games and packs sent (and deletes) an address\n"
    "                         may make a minute (default 10)\n"
    "  --read-rate N          other requests an address may make a second\n"
    "                         (default 100)\n"
    "  --connections-per-address N  connections open at once from one address\n"
    "                         (default 32)\n"
    "  --header-timeout S     seconds a request's headers may take (default 10)\n"
    "  --body-timeout S       seconds a request's body may take (default 30)\n"
    "  --help                 show this and end\n"
    "\n"
    "hide ID takes a game off its board; its recording stays kept.\n"
    "rekey names the packs kept before packs were named, and replays the games\n"
    "kept before games had keys, and keeps each one's.\n";

// Returns the status as well as printing, so that a caller can refuse and end in one statement.
static int badOption(const std::string& line)
{
    fprintf(stderr, "quenzar-server: %s\nTry 'quenzar-server --help'.\n", line.c_str());
    return 2;
}

// What the command line asked for, with the defaults that hold where it is silent. An empty string
// stands for an option not given.
struct ServerOptions {
    std::string host = "127.0.0.1", port = "8080";
    std::string db;
    std::string readDb;
    std::string site;
    // 0 stands for not given: main then takes the number of cores. It cannot be typed, as the
    // range of --workers starts at 1.
    int workers = 0;
    std::string allowOrigin;
    // Not empty exactly when the command is hide; readOptions and main both tell the command by
    // it.
    std::string hideId;
    bool rekey = false;
    RateLimits rates;
    int perAddress = 32;
    int headerTimeout = 10, bodyTimeout = 30;
};

// The options that take a whole number, each with its range.
struct NumberOption {
    const char* name;
    long least, most;
};
// A name added here needs its branch in setNumber too, or its value would be checked and then
// dropped. Every upper bound fits an int, which the casts there rely on.
static const NumberOption NUMBERS[] = {
    {"--workers", 1, 256},          {"--submit-rate", 1, 1000000}, {"--read-rate", 1, 1000000},
    {"--connections-per-address", 1, 1000}, {"--header-timeout", 1, 3600}, {"--body-timeout", 1, 3600},
};

// Expects n to be within the option's range already; nothing is checked again here.
static void setNumber(const std::string& name, long n, ServerOptions* o)
{
    if (name == "--workers")
        o->workers = (int)n;
    else if (name == "--submit-rate")
        o->rates.most[RATE_SUBMIT] = (double)n;
    else if (name == "--read-rate")
        o->rates.most[RATE_READ] = (double)n;
    else if (name == "--connections-per-address")
        o->perAddress = (int)n;
    else if (name == "--header-timeout")
        o->headerTimeout = (int)n;
    else if (name == "--body-timeout")
        o->bodyTimeout = (int)n;
}

// Empty when no variable gives an absolute path; openStore then asks for a --db.
static std::string defaultDb()
{
    // Under systemd the board lives in the service's own state folder, the
    // first one named when there are several.
    const char* state = getenv("STATE_DIRECTORY");
    if (state && state[0] == '/') {
        // strcspn counts the characters before the first colon, or all of them when there is none:
        // "/var/lib/a:/var/lib/b" gives "/var/lib/a".
        std::string first(state, strcspn(state, ":"));
        return "sqlite:" + first + "/board.db";
    }
    const char* data = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    // A relative XDG_DATA_HOME is passed over as if unset, so the board's place never hangs on the
    // folder the server was started in. With HOME=/home/u alone, the base is /home/u/.local/share.
    std::string base = data && data[0] == '/' ? data : home && home[0] == '/' ? std::string(home) + "/.local/share" : "";
    return base.empty() ? "" : "sqlite:" + base + "/quenzar-server/board.db";
}

// Writes to the options only once both halves have passed, so a refused text leaves the defaults
// as they were.
static bool splitListen(const std::string& text, ServerOptions* o)
{
    // The last colon parts the two, since an IPv6 address has colons of its own: "[::1]:8080"
    // gives "[::1]" and "8080".
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    std::string host = text.substr(0, colon);
    // getaddrinfo takes an IPv6 address without its brackets; main puts them back when it prints
    // the URL.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::string port = text.substr(colon + 1);
    // The length is tested first, so atoi sees five digits at most and cannot overflow: "65536" is
    // refused by its value, "100000" by its length. A sign is no digit, so no negative port gets
    // through.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos || atoi(port.c_str()) > 65535)
        return false;
    o->host = host;
    o->port = port;
    return true;
}

static bool postgresUri(const std::string& text)
{
    // A text shorter than the prefix compares unequal, so it needs no length test of its own.
    return text.compare(0, 13, "postgresql://") == 0 || text.compare(0, 11, "postgres://") == 0;
}

// 0 when the options are taken; else the status to end with.
static int readOptions(int argc, char** argv, ServerOptions* o)
{
    int i = 1;
    if (argc > 1 && strcmp(argv[1], "hide") == 0) {
        // A dash here means that the id was left out, as in "hide --db URL", where "--db" would
        // otherwise be taken for the game.
        if (argc < 3 || argv[2][0] == '-')
            return badOption("hide takes the id of a game");
        o->hideId = argv[2];
        i = 3;
    } else if (argc > 1 && strcmp(argv[1], "rekey") == 0) {
        o->rekey = true;
        i = 2;
    }
    for (; i < argc; i++) {
        std::string arg = argv[i], value;
        if (arg == "--help") {
            // The negative status tells main to end with 0, while plain 0 would tell it to go on
            // and serve.
            fputs(USAGE, stdout);
            return -1;
        }
        size_t eq = arg.find('=');
        bool inline_ = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
        std::string name = inline_ ? arg.substr(0, eq) : arg;
        // The options whose value is text. Each has its own branch below; the numeric ones are
        // found in NUMBERS instead.
        static const char* const TAKING[] = {"--listen", "--db", "--read-db", "--site", "--allow-origin"};
        bool known = false;
        for (const char* t : TAKING)
            known = known || name == t;
        // Stays null for a text option; otherwise points at the entry whose range the value is
        // held to below.
        const NumberOption* number = nullptr;
        for (const NumberOption& n : NUMBERS)
            number = name == n.name ? &n : number;
        known = known || number;
        if (!known)
            return badOption("unknown option: " + arg);
        // Options without effect on a hide are refused rather than ignored. --help still works,
        // being handled before this.
        if (!o->hideId.empty() && name != "--db")
            return badOption("hide takes only --db");
        if (o->rekey && name != "--db" && name != "--workers")
            return badOption("rekey takes only --db and --workers");
        if (inline_)
            value = arg.substr(eq + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return badOption(name + " needs a value");
        if (name == "--listen" && !splitListen(value, o))
            return badOption("--listen takes HOST:PORT, a port from 0 to 65535: " + value);
        if (name == "--db") {
            // "sqlite:" with nothing after it names no file and is refused.
            bool sqlite = value.compare(0, 7, "sqlite:") == 0 && value.size() > 7;
            if (!sqlite && !postgresUri(value))
                return badOption("--db takes sqlite:FILE or postgresql://...: " + value);
            o->db = value;
        }
        if (name == "--read-db") {
            if (!postgresUri(value))
                return badOption("--read-db takes postgresql://...: " + value);
            o->readDb = value;
        }
        if (name == "--site")
            o->site = value;
        if (number) {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older error
            // would refuse a good number.
            errno = 0;
            long n = strtol(value.c_str(), &end, 10);
            // An empty value needs its own test, as strtol reads it as 0 with nothing left over.
            // "12x" stops at the x and is refused by *end; "0" is below the least of every option.
            if (value.empty() || *end || errno || n < number->least || n > number->most)
                return badOption(name + " takes a whole number from " + std::to_string(number->least) + " to " +
                                 std::to_string(number->most) + ": " + value);
            setNumber(name, n, o);
        }
        if (name == "--allow-origin") {
            // An empty origin would look the same as the option not given, so it is refused.
            if (value.empty() || value.find_first_of("\r\n") != std::string::npos)
                return badOption("--allow-origin takes an origin such as https://example.org");
            o->allowOrigin = value;
        }
    }
    // Filled in after the loop, so a --db anywhere on the line wins over the environment.
    if (o->db.empty())
        o->db = defaultDb();
    // Checked here and not in the loop, because --read-db may stand before the --db it depends on.
    if (!o->readDb.empty() && !postgresUri(o->db))
        return badOption("--read-db reads a replica of a PostgreSQL --db");
    return 0;
}

// The folder of FILE made, its parents too.
static void makeFolderOf(const std::string& file)
{
    // The search starts at 1 to skip the root's slash: "/a/b/board.db" makes "/a", then "/a/b",
    // and leaves the file itself alone. mkdir fails on a folder already there, which is why its
    // result is not looked at.
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        mkdir(file.substr(0, at).c_str(), 0755);
}

// On false the reason has been printed already, so main has only to end.
static bool openStore(const ServerOptions& o)
{
    if (o.db.empty()) {
        fprintf(stderr, "quenzar-server: no home folder to keep the board in: name it with --db sqlite:FILE\n");
        return false;
    }
    bool sqlite = o.db.compare(0, 7, "sqlite:") == 0;
    if (sqlite)
        makeFolderOf(o.db.substr(7));
    std::string why;
    // Opening also brings the schema up to date, so hide and rekey can migrate a database just as
    // serving does.
    if (!storeOpen(o.db, &why)) {
        // A URI's password is not said.
        std::string named = sqlite ? o.db.substr(7) : "at the URI given";
        fprintf(stderr, "quenzar-server: cannot open the database %s: %s\n", named.c_str(), why.c_str());
        return false;
    }
    // Has to follow storeOpen: storeReadFrom refuses unless the PostgreSQL engine is already the
    // one in use.
    if (!o.readDb.empty() && !storeReadFrom(o.readDb, &why)) {
        storeClose();
        fprintf(stderr, "quenzar-server: cannot read the replica at the URI given: %s\n", why.c_str());
        return false;
    }
    return true;
}

// True for a regular file, also through a symbolic link, as stat follows it; a folder or a missing
// path gives false.
static bool holds(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The game's data, as built beside the programs or as installed: found
// first from the program's folder, so that a staged install takes its own.
static std::string dataFolder()
{
    // The names are joined on with no slash between, so programFolder has to end in one.
    std::string here = programFolder();
    for (const std::string& folder : {here + "data", here + QUENZAR_DATA_FROM_PROGRAM})
        if (holds(folder + "/data.dat"))
            return folder;
    // The last resort is returned untested, so the folder given back may not hold the data.
    return QUENZAR_DATA_FOLDER;
}

// A worker, beside the server in a build, else where it is installed.
static std::string workerProgram(const std::string& name)
{
    std::string here = programFolder();
    // The macro and the "/" are joined by the compiler as adjacent literals, so the macro must
    // stay a string literal.
    for (const std::string& path : {here + name, here + QUENZAR_WORKER_FROM_PROGRAM "/" + name})
        if (holds(path))
            return path;
    return QUENZAR_WORKER_FOLDER "/" + name;
}

int main(int argc, char** argv)
{
    ServerOptions o;
    int status = readOptions(argc, argv, &o);
    if (status != 0)
        return status < 0 ? 0 : status;
    struct stat site;
    // Looked at before the store is opened, so a mistyped folder ends the program with no database
    // made or migrated.
    if (!o.site.empty() && (stat(o.site.c_str(), &site) != 0 || !S_ISDIR(site.st_mode)))
        return badOption("--site takes a folder: " + o.site);
    // A hide or a rekey on a mistyped --db makes no empty board there.
    if ((!o.hideId.empty() || o.rekey) && o.db.compare(0, 7, "sqlite:") == 0 && !holds(o.db.substr(7))) {
        fprintf(stderr, "quenzar-server: no board at %s\n", o.db.substr(7).c_str());
        return 1;
    }
    if (!openStore(o))
        return 1;
    if (!o.hideId.empty()) {
        // A game hidden already still counts as changed by the update, so hiding it twice succeeds
        // both times.
        StoreResult r = storeHideGame(o.hideId);
        storeClose();
        if (r == STORE_NOT_FOUND)
            fprintf(stderr, "quenzar-server: no game %s\n", o.hideId.c_str());
        else if (r != STORE_OK)
            fprintf(stderr, "quenzar-server: the game %s could not be hidden\n", o.hideId.c_str());
        return r == STORE_OK ? 0 : 1;
    }
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when the number of cores is unknown, and one worker is used then.
    int workers = o.workers ? o.workers : cores > 0 ? (int)cores : 1;
    // Set ahead of the rekey branch, since rekeying replays games just as serving does.
    verifyUse(workerProgram("quenzar-replay"), dataFolder(), workers);
    proveUse(workerProgram("quenzar-prove"));
    if (o.rekey) {
        status = rekeyGames(workers);
        storeClose();
        return status;
    }
    apiUse({o.allowOrigin});
    ratesUse(o.rates);
    deadlinesUse(o.headerTimeout, o.bodyTimeout);
    siteUse(o.site);

    struct addrinfo hints = {}, *found = nullptr;
    // Lets the host be IPv4 or IPv6. Of the addresses found, the first alone is listened on.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    int gai = getaddrinfo(o.host.c_str(), o.port.c_str(), &hints, &found);
    if (gai != 0) {
        storeClose();
        return badOption("--listen: " + o.host + ": " + gai_strerror(gai));
    }

    // The signals are taken by sigwait alone: every thread started from
    // here on inherits them blocked.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    // A signal that arrives from here on stays pending until sigwait takes it, so a stop asked for
    // during start-up is not lost.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a socket or pipe closed at the other end would otherwise kill the whole server;
    // ignored, the write fails with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    // The replays and writes wait aside, so the daemon's threads only
    // answer and read: twice the cores keep the cores busy while half of
    // them wait on the database.
    constexpr unsigned THREADS_MOST = 32;
    // 4 cores give 8 threads; 24 would give 48 and are held to 32; an unknown number gives 2.
    unsigned threads = cores > 0 ? 2 * (unsigned)cores : 2;
    if (threads > THREADS_MOST)
        threads = THREADS_MOST;
    std::string why;
    int listening = daemonListen(found->ai_addr, found->ai_addrlen, &why);
    // Freed only after the listen, which reads the address out of this list.
    freeaddrinfo(found);
    // Aside: those that wait on the pool, and as many as the daemon's for
    // the writes, so that writes waiting on the database keep no replay
    // from starting.
    unsigned aside = (unsigned)verifyWaiters() + threads;
    MHD_Daemon* daemon =
        listening < 0 ? nullptr : daemonStart(listening, DaemonLimits{threads, (unsigned)o.perAddress, aside});
    // Both failures end here, a socket that could not listen and a daemon that did not start. The
    // second leaves why empty, and the message then drops its last colon.
    if (!daemon) {
        storeClose();
        fprintf(stderr, "quenzar-server: cannot listen on %s:%s%s%s\n", o.host.c_str(), o.port.c_str(),
                why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    // Asked of the socket and not taken from the options, since port 0 lets the system choose one.
    unsigned port = daemonPort(listening);
    bool v6 = o.host.find(':') != std::string::npos;
    printf("quenzar-server: serving on http://%s%s%s:%u/\n", v6 ? "[" : "", o.host.c_str(), v6 ? "]" : "", port);
    // Into a pipe or a file stdout is buffered in full, and a program waiting for this line to
    // learn the port would not see it.
    fflush(stdout);

    int sig = 0;
    sigwait(&stopping, &sig);
    // No new connection; what is held is answered, within a bound.
    daemonQuiesce();
    // 600 waits of 100 ms, so a minute at most, and less once nothing is held. Without the quiesce
    // before it, new connections could keep the number from reaching 0.
    for (int waited = 0; apiRequestsHeld() > 0 && waited < 600; waited++)
        usleep(100 * 1000);
    daemonStop(daemon);
    // Closed after the daemon has stopped: storeClose clears the engine's function pointers
    // without a lock, and a request still running would use them.
    storeClose();
    return 0;
}
