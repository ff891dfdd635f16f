// The daemon's options: what the library itself holds each connection to,
// the socket it answers on, and its lines on standard error.
#include "daemon.h"
#include <netinet/in.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include "acceptor.h"
#include "api.h"
#include "aside.h"
#include "deadlines.h"

// libmicrohttpd's own limits: connections in all, the seconds a connection
// may stay idle, and the memory of one (which bounds its headers).
constexpr unsigned CONNECTIONS_MOST = 1000;
constexpr unsigned IDLE_SECONDS = 15;
constexpr size_t CONNECTION_MEMORY = 64 * 1024;
// A line of the library's said again within this is counted, not said.
constexpr auto SAID_AGAIN_AFTER = std::chrono::seconds(60);
// The kinds of line kept for that: the library has a few dozen.
constexpr size_t LINES_KEPT = 64;

int daemonListen(const struct sockaddr* address, socklen_t size, std::string* why)
{
    int s = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    bool ok = s >= 0 && setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              (address->sa_family != AF_INET6 || setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) == 0) &&
              bind(s, address, size) == 0 && listen(s, SOMAXCONN) == 0;
    if (ok)
        return s;
    *why = strerror(errno);
    if (s >= 0)
        close(s);
    return -1;
}

// The library says a line for each connection it turns away, so one caller
// flooding the server would flood its log: a line said again within a
// minute is only counted, and the count goes with it the next time.
static void libraryLine(void*, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    std::string line(text, strcspn(text, "\n"));
    struct Said {
        std::chrono::steady_clock::time_point at;
        unsigned unsaid = 0;
    };
    static std::mutex saying;
    static std::map<std::string, Said> said;
    std::lock_guard<std::mutex> hold(saying);
    auto now = std::chrono::steady_clock::now();
    auto last = said.find(line);
    if (last != said.end() && now - last->second.at < SAID_AGAIN_AFTER) {
        last->second.unsaid++;
        return;
    }
    unsigned unsaid = last == said.end() ? 0 : last->second.unsaid;
    if (last == said.end() && said.size() >= LINES_KEPT)
        said.clear();
    said[line] = Said{now, 0};
    if (unsaid)
        fprintf(stderr, "quenzar-server: %s (and %u times more since it was last said)\n", line.c_str(), unsaid);
    else
        fprintf(stderr, "quenzar-server: %s\n", line.c_str());
}

MHD_Daemon* daemonStart(int listening, const DaemonLimits& limits)
{
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ITC | MHD_USE_ERROR_LOG |
                     MHD_ALLOW_SUSPEND_RESUME;
    // The connections are handed to it, so that it spreads them evenly.
    flags |= MHD_USE_NO_LISTEN_SOCKET;
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, apiAnswer, nullptr,
        MHD_OPTION_EXTERNAL_LOGGER, libraryLine, nullptr,
        MHD_OPTION_THREAD_POOL_SIZE, limits.threads,
        MHD_OPTION_CONNECTION_LIMIT, CONNECTIONS_MOST,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.perAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, IDLE_SECONDS,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, CONNECTION_MEMORY,
        MHD_OPTION_NOTIFY_COMPLETED, apiRequestDone, nullptr,
        MHD_OPTION_NOTIFY_CONNECTION, deadlinesNotify, nullptr,
        MHD_OPTION_END);
    if (daemon && listening >= 0 && !acceptorStart(listening, daemon)) {
        MHD_stop_daemon(daemon);
        daemon = nullptr;
    }
    if (daemon) {
        deadlinesStart();
        asideStart((int)limits.aside);
    }
    return daemon;
}

unsigned daemonPort(int listening)
{
    struct sockaddr_storage bound;
    socklen_t size = sizeof bound;
    if (getsockname(listening, (struct sockaddr*)&bound, &size) != 0)
        return 0;
    if (bound.ss_family == AF_INET6)
        return ntohs(((struct sockaddr_in6*)&bound)->sin6_port);
    return ntohs(((struct sockaddr_in*)&bound)->sin_port);
}

void daemonQuiesce()
{
    acceptorStop();
}

void daemonStop(MHD_Daemon* daemon)
{
    acceptorStop();
    deadlinesStop();
    asideStop();
    MHD_stop_daemon(daemon);
}
