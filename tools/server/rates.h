// Per-address rate limits: for each caller a bucket of submissions and one
// of reads, refilled on the clock. An IPv6 caller is known by its /64, the
// block one host is given, so that it cannot pass for many callers.
#pragma once
#include <sys/socket.h>

enum RateKind {
    RATE_SUBMIT,  // a game sent, or a delete
    RATE_READ,    // everything else
    RATE_KINDS,
};

struct RateLimits {
    // Requests an address may make in each period, all at once or spread.
    double most[RATE_KINDS] = {10, 100};
    double periodSeconds[RATE_KINDS] = {60, 1};
};

void ratesUse(const RateLimits& limits);
// 0 when the caller may go on (and its bucket is drawn from); else the
// whole seconds before it may, at least 1.
int rateTake(const struct sockaddr* from, RateKind kind);
