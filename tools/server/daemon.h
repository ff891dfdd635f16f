// The board's libmicrohttpd daemon: started with the server's limits and
// the API's handlers, and stopped with the watch of its deadlines and the
// threads of the work it set aside.
#pragma once
#include <microhttpd.h>
#include <sys/socket.h>
#include <string>

struct DaemonLimits {
    unsigned threads = 1;      // the pool answering requests
    unsigned perAddress = 32;  // connections open at once from one address
    unsigned aside = 1;        // threads that wait on the workers and on the writes
};

// A socket listening on `address`, or -1 with why it cannot be (the
// system's own words, such as "Address already in use").
int daemonListen(const struct sockaddr* address, socklen_t size, std::string* why);
// Answering the connections of `listening`, which it then owns, or only
// those handed to it with MHD_add_connection when it is -1; null when it
// cannot start.
MHD_Daemon* daemonStart(int listening, const DaemonLimits& limits);
// The port `listening` was bound to.
unsigned daemonPort(int listening);
// No connection is taken from here on; those held go on.
void daemonQuiesce();
void daemonStop(MHD_Daemon* daemon);
