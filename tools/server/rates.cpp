// The buckets of the rate limits, one per address, in one table under one
// lock. Callers that have waited long enough to fill their buckets again
// are forgotten each minute, so the table holds only recent callers and an
// address is kept in memory only minutes after its last request.
#include "rates.h"
#include <netinet/in.h>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>

// Past this, forgotten callers are swept out; if the table is still full,
// a new caller goes unlimited rather than turning everyone away.
constexpr size_t CALLERS_MOST = 200000;
constexpr double FORGET_PERIOD_SECONDS = 60;

struct Buckets {
    double tokens[RATE_KINDS];
    double at;  // when they were last filled, in seconds
};

static RateLimits limits;
static std::unordered_map<std::string, Buckets> callers;
static std::mutex callersLock;
static double lastForgotten = 0;

void ratesUse(const RateLimits& l)
{
    limits = l;
    std::lock_guard<std::mutex> hold(callersLock);
    callers.clear();
}

static double nowSeconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

// The caller's key: its IPv4 address, or its IPv6 /64.
static bool keyOf(const struct sockaddr* from, std::string* key)
{
    if (!from)
        return false;
    if (from->sa_family == AF_INET) {
        const auto* in = (const struct sockaddr_in*)from;
        key->assign("4", 1);
        key->append((const char*)&in->sin_addr, sizeof in->sin_addr);
        return true;
    }
    if (from->sa_family == AF_INET6) {
        const auto* in6 = (const struct sockaddr_in6*)from;
        const uint8_t* a = in6->sin6_addr.s6_addr;
        // An IPv4 caller on an IPv6 socket is still one address.
        static const uint8_t MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (memcmp(a, MAPPED, 12) == 0) {
            key->assign("4", 1);
            key->append((const char*)a + 12, 4);
        } else {
            key->assign("6", 1);
            key->append((const char*)a, 8);
        }
        return true;
    }
    return false;
}

static void refill(Buckets* b, double now)
{
    double elapsed = now - b->at;
    for (int k = 0; k < RATE_KINDS; k++)
        b->tokens[k] = std::fmin(limits.most[k], b->tokens[k] + elapsed * limits.most[k] / limits.periodSeconds[k]);
    b->at = now;
}

static void forgetFull(double now)
{
    for (auto it = callers.begin(); it != callers.end();) {
        refill(&it->second, now);
        bool full = true;
        for (int k = 0; k < RATE_KINDS; k++)
            full = full && it->second.tokens[k] >= limits.most[k];
        it = full ? callers.erase(it) : std::next(it);
    }
}

int rateTake(const struct sockaddr* from, RateKind kind)
{
    std::string key;
    if (!keyOf(from, &key))
        return 0;
    double now = nowSeconds();
    std::lock_guard<std::mutex> hold(callersLock);
    if (now - lastForgotten > FORGET_PERIOD_SECONDS) {
        forgetFull(now);
        lastForgotten = now;
    }
    auto found = callers.find(key);
    if (found == callers.end()) {
        if (callers.size() >= CALLERS_MOST)
            forgetFull(now);
        if (callers.size() >= CALLERS_MOST)
            return 0;
        Buckets fresh;
        for (int k = 0; k < RATE_KINDS; k++)
            fresh.tokens[k] = limits.most[k];
        fresh.at = now;
        found = callers.emplace(key, fresh).first;
    }
    Buckets& b = found->second;
    refill(&b, now);
    if (b.tokens[kind] >= 1) {
        b.tokens[kind] -= 1;
        return 0;
    }
    double wait = (1 - b.tokens[kind]) * limits.periodSeconds[kind] / limits.most[kind];
    int seconds = (int)std::ceil(wait);
    return seconds < 1 ? 1 : seconds;
}
