// The worker's limits, set with setrlimit on itself.
#include "worker_limits.h"
#include <signal.h>

// The address sanitizer reserves terabytes of address space for its shadow
// before main: a sanitized worker is held by its CPU time and the server's
// clock alone.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER
#endif
#endif
#ifdef ADDRESS_SANITIZER
constexpr rlim_t ADDRESS_SPACE_MOST = RLIM_INFINITY;
#else
constexpr rlim_t ADDRESS_SPACE_MOST = 512u << 20;
#endif

bool limitWorker(rlim_t cpuSeconds)
{
    const struct {
        int resource;
        rlim_t most;
    } limits[] = {
        {RLIMIT_CPU, cpuSeconds}, {RLIMIT_AS, ADDRESS_SPACE_MOST}, {RLIMIT_FSIZE, 0}, {RLIMIT_CORE, 0},
        {RLIMIT_NOFILE, 64},
    };
    for (const auto& l : limits) {
        struct rlimit r = {l.most, l.most};
        if (setrlimit(l.resource, &r) != 0)
            return false;
    }
    // A write refused by the size limit fails as a write, not as a signal.
    signal(SIGXFSZ, SIG_IGN);
    return true;
}
