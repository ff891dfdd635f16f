// Each connection's deadlines for its request's headers and body.
// libmicrohttpd's own timeout is one of idleness, its clock started again
// at every byte: a client dripping a byte a second would hold a connection
// for ever. Here the headers must be whole within their timeout of the
// connection's start (or of the last answer on a connection kept alive),
// and the body within its timeout of the headers; a connection past its
// deadline is shut, and libmicrohttpd closes it as one whose client went.
#pragma once
#include <microhttpd.h>

void deadlinesUse(int headerSeconds, int bodySeconds);
// The watch that shuts connections past their deadlines, every few tenths
// of a second; started once the daemon runs, stopped before it stops.
void deadlinesStart();
void deadlinesStop();
// libmicrohttpd's connection callback: a connection begun or closed.
void deadlinesNotify(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code);
// The access handler's word: the headers are whole (the body's clock
// starts), the body is whole (no deadline while the answer is made), and
// the answer is sent (the next request's headers are awaited).
void deadlineHeadersDone(MHD_Connection* c);
void deadlineBodyDone(MHD_Connection* c);
void deadlineAnswered(MHD_Connection* c);
