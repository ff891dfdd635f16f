// The database's sockets in use, each with a deadline. libpq waits on its
// socket for as long as the database takes: one that accepts a connection
// and then never answers (its processes stopped, a network that drops every
// packet) would hold the request's thread for ever. A socket past its
// deadline is shut, and the call blocked on it returns as for a connection
// lost.
#pragma once

struct PgWatched;

// The watch, a few times a second, from the store's open to its close.
void pgWatchStart();
void pgWatchStop();
// Watches `fd` from now until pgWatchEnd; it is shut `ms` from now.
PgWatched* pgWatchFrom(int fd, int ms);
// Ends the watch, before the socket is closed: true when it was shut.
bool pgWatchEnd(PgWatched* w);
