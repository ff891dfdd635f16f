// The threads that run work aside: one queue, under one lock.
#include "aside.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct AsideWork {
    MHD_Connection* c;
    std::function<void()> work;
};

static std::deque<AsideWork> queue;
static std::mutex queueLock;
static std::condition_variable queued;
static bool stopping = false;
static std::vector<std::thread> threads;

static void serve()
{
    std::unique_lock<std::mutex> hold(queueLock);
    for (;;) {
        queued.wait(hold, [] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;
        AsideWork w = std::move(queue.front());
        queue.pop_front();
        hold.unlock();
        w.work();
        // The handler may be called again, and the request ended, from here on.
        MHD_resume_connection(w.c);
        hold.lock();
    }
}

void asideStart(int count)
{
    stopping = false;
    for (int i = 0; i < count; i++)
        threads.emplace_back(serve);
}

void asideStop()
{
    {
        std::lock_guard<std::mutex> hold(queueLock);
        stopping = true;
    }
    queued.notify_all();
    for (std::thread& t : threads)
        t.join();
    threads.clear();
}

void asideRun(MHD_Connection* c, std::function<void()> work)
{
    MHD_suspend_connection(c);
    {
        std::lock_guard<std::mutex> hold(queueLock);
        if (!stopping) {
            queue.push_back({c, std::move(work)});
            queued.notify_one();
            return;
        }
    }
    // A request that came on a kept connection while the server stops:
    // no thread is left to take it, and the daemon stops only once no
    // connection is suspended.
    work();
    MHD_resume_connection(c);
}
