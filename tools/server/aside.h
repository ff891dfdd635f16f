// Work that would hold one of libmicrohttpd's threads for long (a replay,
// a pack's proof, a write to the board) done on threads of its own, its
// connection suspended meanwhile, so that the daemon's threads go on
// answering the board.
#pragma once
#include <microhttpd.h>
#include <functional>

// `threads` of them: enough for the worker processes that can run at once
// and for the writes that wait on the database beside them.
void asideStart(int threads);
// Once every piece of work given has been done and its connection resumed.
void asideStop();
// Called from the access handler: `c` is suspended, `work` runs aside, and
// `c` is resumed after it, so that the handler is called again for it.
// `work` must not touch the connection. Once stopping, `work` runs at once
// on the caller's thread, and `c` is resumed as it returns.
void asideRun(MHD_Connection* c, std::function<void()> work);
