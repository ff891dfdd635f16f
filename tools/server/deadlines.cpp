// The connections watched for their deadlines, in one set under one lock.
// A connection is shut while the lock is held and removed from the set
// under the same lock as libmicrohttpd closes it, so its socket is never
// one that was closed and given to another connection.
#include "deadlines.h"
#include <sys/socket.h>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_set>

constexpr int WATCH_PERIOD_MS = 200;

struct Watched {
    MHD_socket fd;
    int64_t deadlineMs;  // 0: none, while an answer is made or sent
};

static int headerMs = 10000, bodyMs = 30000;
static std::unordered_set<Watched*> watched;
static std::mutex watchedLock;
static std::condition_variable stopping;
static bool stopped = false;
static std::thread watcher;

void deadlinesUse(int headerSeconds, int bodySeconds)
{
    headerMs = headerSeconds * 1000;
    bodyMs = bodySeconds * 1000;
}

static int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void deadlinesNotify(void*, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code)
{
    std::lock_guard<std::mutex> hold(watchedLock);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        Watched* w = new Watched{info ? info->connect_fd : MHD_INVALID_SOCKET, nowMs() + headerMs};
        watched.insert(w);
        *socketContext = w;
    } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        Watched* w = (Watched*)*socketContext;
        watched.erase(w);
        delete w;
        *socketContext = nullptr;
    }
}

static void setDeadline(MHD_Connection* c, int64_t deadlineMs)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    std::lock_guard<std::mutex> hold(watchedLock);
    if (info && info->socket_context)
        ((Watched*)info->socket_context)->deadlineMs = deadlineMs;
}

void deadlineHeadersDone(MHD_Connection* c)
{
    setDeadline(c, nowMs() + bodyMs);
}

void deadlineBodyDone(MHD_Connection* c)
{
    setDeadline(c, 0);
}

void deadlineAnswered(MHD_Connection* c)
{
    setDeadline(c, nowMs() + headerMs);
}

static void watch()
{
    std::unique_lock<std::mutex> hold(watchedLock);
    while (!stopping.wait_for(hold, std::chrono::milliseconds(WATCH_PERIOD_MS), [] { return stopped; })) {
        int64_t now = nowMs();
        for (Watched* w : watched) {
            if (w->deadlineMs && now > w->deadlineMs && w->fd != MHD_INVALID_SOCKET) {
                shutdown(w->fd, SHUT_RDWR);
                w->deadlineMs = 0;
            }
        }
    }
}

void deadlinesStart()
{
    stopped = false;
    watcher = std::thread(watch);
}

void deadlinesStop()
{
    {
        std::lock_guard<std::mutex> hold(watchedLock);
        stopped = true;
    }
    stopping.notify_all();
    if (watcher.joinable())
        watcher.join();
}
