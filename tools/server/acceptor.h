// The listening socket's connections, accepted on a thread of their own and
// handed to libmicrohttpd, which spreads what it is handed over its threads
// evenly. Left to accept for itself, each of its threads takes what comes
// while it is idle, and one thread was seen holding twenty connections, each
// waiting on the others' answers, while another held one.
#pragma once
#include <microhttpd.h>

// False when the thread cannot be made ready.
bool acceptorStart(int listening, MHD_Daemon* daemon);
// No connection is taken from here on, and the listening socket is closed.
void acceptorStop();
