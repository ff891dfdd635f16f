// The desktop's requests to a shared table of scores, over the network:
// a game sent in the background, a recording fetched to be watched. Built
// into the desktop program alone; the page makes its own requests.
#pragma once
#include <string>

// Sends one game's recording to the table at `server` (its address, as
// the settings give it) on a thread of its own, so that no frame waits for
// the network. Its answer is one line on standard error: the rank, or the
// server's refusal, or why the table could not be reached. A game played
// on a pack names its file `pack` ("" on the game's own levels): its rank
// is on that pack's table, and one the table does not keep says how to
// publish it.
void netSendGame(const std::string& server, const std::string& recording, const std::string& pack);
// Waits, a bounded time, for the games still being sent. Called at exit.
void netFinishSending();
// The body of a GET of `url`, whole; false with *why (one short line)
// when it does not answer 200 within its time or holds more than a
// recording or a pack may.
bool netFetch(const std::string& url, std::string* body, std::string* why);
