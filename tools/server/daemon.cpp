// The daemon's options: what the library itself holds each connection to.
#include "daemon.h"
#include "api.h"
#include "deadlines.h"

// libmicrohttpd's own limits: connections in all, the seconds a connection
// may stay idle, and the memory of one (which bounds its headers).
constexpr unsigned CONNECTIONS_MOST = 1000;
constexpr unsigned IDLE_SECONDS = 15;
constexpr size_t CONNECTION_MEMORY = 64 * 1024;

MHD_Daemon* daemonStart(const struct sockaddr* address, const DaemonLimits& limits)
{
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    if (!address)
        flags |= MHD_USE_NO_LISTEN_SOCKET;
    else if (address->sa_family == AF_INET6)
        flags |= MHD_USE_IPv6;
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, apiAnswer, nullptr,
        MHD_OPTION_SOCK_ADDR, address,
        MHD_OPTION_THREAD_POOL_SIZE, limits.threads,
        MHD_OPTION_CONNECTION_LIMIT, CONNECTIONS_MOST,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.perAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, IDLE_SECONDS,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, CONNECTION_MEMORY,
        MHD_OPTION_NOTIFY_COMPLETED, apiRequestDone, nullptr,
        MHD_OPTION_NOTIFY_CONNECTION, deadlinesNotify, nullptr,
        MHD_OPTION_END);
    if (daemon)
        deadlinesStart();
    return daemon;
}

void daemonStop(MHD_Daemon* daemon)
{
    deadlinesStop();
    MHD_stop_daemon(daemon);
}
