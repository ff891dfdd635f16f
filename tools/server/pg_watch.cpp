// The sockets watched, in one set under one lock. A socket is shut while
// the lock is held and leaves the set under the same lock before libpq
// closes it, so the one shut is never one closed and opened again for
// something else.
#include "pg_watch.h"
#include <signal.h>
#include <sys/socket.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_set>

constexpr int WATCH_PERIOD_MS = 100;

struct PgWatched {
    int fd;
    int64_t deadlineMs;
    bool shut;
};

static std::unordered_set<PgWatched*> watched;
static std::mutex watchedLock;
static std::condition_variable stopping;
static bool stopped = false;
static std::thread watcher;

static int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

PgWatched* pgWatchFrom(int fd, int ms)
{
    PgWatched* w = new PgWatched{fd, nowMs() + ms, false};
    std::lock_guard<std::mutex> hold(watchedLock);
    watched.insert(w);
    return w;
}

bool pgWatchEnd(PgWatched* w)
{
    bool shut;
    {
        std::lock_guard<std::mutex> hold(watchedLock);
        watched.erase(w);
        shut = w->shut;
    }
    delete w;
    return shut;
}

static void watch()
{
    std::unique_lock<std::mutex> hold(watchedLock);
    while (!stopping.wait_for(hold, std::chrono::milliseconds(WATCH_PERIOD_MS), [] { return stopped; })) {
        int64_t now = nowMs();
        for (PgWatched* w : watched) {
            if (!w->shut && w->fd >= 0 && now > w->deadlineMs) {
                shutdown(w->fd, SHUT_RDWR);
                w->shut = true;
            }
        }
    }
}

void pgWatchStart()
{
    if (watcher.joinable())
        return;
    stopped = false;
    // Started before the server blocks its signals for sigwait: a SIGTERM
    // taken by this thread would end the process then and there.
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &was);
    watcher = std::thread(watch);
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
}

void pgWatchStop()
{
    {
        std::lock_guard<std::mutex> hold(watchedLock);
        stopped = true;
    }
    stopping.notify_all();
    if (watcher.joinable())
        watcher.join();
}
