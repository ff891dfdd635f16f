// The board's libmicrohttpd daemon: started with the server's limits and
// the API's handlers, and stopped with the watch of its deadlines.
#pragma once
#include <microhttpd.h>
#include <sys/socket.h>

struct DaemonLimits {
    unsigned threads = 1;      // the pool answering requests
    unsigned perAddress = 32;  // connections open at once from one address
};

// Listening on `address`, or on nothing when it is null (each connection
// is then handed to it with MHD_add_connection); null when it cannot start.
MHD_Daemon* daemonStart(const struct sockaddr* address, const DaemonLimits& limits);
void daemonStop(MHD_Daemon* daemon);
