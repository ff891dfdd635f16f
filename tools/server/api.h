// The board's HTTP API (version 1, JSON in UTF-8) over libmicrohttpd: the
// requests' answers, from the store and the replays.
#pragma once
#include <microhttpd.h>
#include <string>

// The most a submitted recording may hold.
constexpr size_t RECORDING_MOST_BYTES = 1u << 20;
// The board of the game's own levels.
extern const char MAIN_BOARD[];

struct ApiOptions {
    std::string allowOrigin;  // "" for no CORS header at all
};

void apiUse(const ApiOptions& options);
// libmicrohttpd's access handler and its request-completed callback.
MHD_Result apiAnswer(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                     const char* upload, size_t* uploadSize, void** requestState);
void apiRequestDone(void* cls, MHD_Connection* c, void** requestState, MHD_RequestTerminationCode why);
// Requests begun and not yet answered, so that a stop can wait for them.
int apiRequestsHeld();
