// The kept counts, by board, under one lock.
#include "board_counts.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <unordered_map>

constexpr int64_t COUNT_KEPT_MS = 1000;
// A count slower than this (a database in trouble) is not waited on.
constexpr int64_t COUNT_WAIT_MS = 100;
constexpr size_t BOARDS_KEPT_MOST = 64;

struct KeptCount {
    bool kept = false;
    bool counting = false;   // a read is counting it now
    int64_t total = 0;
    int64_t countedAtMs = 0;   // when the read that counted it began
    uint64_t changes = 0;      // this server's changes by then
};

static std::mutex countsLock;
static std::condition_variable counted;
static std::unordered_map<std::string, KeptCount> counts;
static std::atomic<uint64_t> changes{0};

static int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void countsChanged()
{
    changes++;
}

CountTicket countBefore(const std::string& board)
{
    CountTicket t;
    t.atMs = nowMs();
    t.changes = changes.load();
    std::unique_lock<std::mutex> hold(countsLock);
    if (counts.size() >= BOARDS_KEPT_MOST && !counts.count(board))
        for (auto at = counts.begin(); at != counts.end();)
            at = at->second.counting ? std::next(at) : counts.erase(at);
    for (;;) {
        KeptCount& k = counts[board];
        // A count begun after this read is as good as one begun with it.
        if (k.kept && k.changes >= t.changes && t.atMs - k.countedAtMs < COUNT_KEPT_MS) {
            t.known = true;
            t.total = k.total;
            return t;
        }
        if (!k.counting) {
            k.counting = t.counting = true;
            return t;
        }
        int64_t waited = nowMs() - t.atMs;
        if (waited >= COUNT_WAIT_MS)
            return t;
        counted.wait_for(hold, std::chrono::milliseconds(COUNT_WAIT_MS - waited));
    }
}

void countRead(const std::string& board, const CountTicket& t, bool wasCounted, int64_t total)
{
    {
        std::lock_guard<std::mutex> hold(countsLock);
        KeptCount& k = counts[board];
        if (t.counting)
            k.counting = false;
        if (wasCounted && (!k.kept || t.changes > k.changes || (t.changes == k.changes && t.atMs >= k.countedAtMs))) {
            k.kept = true;
            k.total = total;
            k.countedAtMs = t.atMs;
            k.changes = t.changes;
        }
    }
    counted.notify_all();
}
