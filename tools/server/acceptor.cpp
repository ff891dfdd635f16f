// One thread accepting, woken by the listening socket or by a pipe that
// stops it.
#include "acceptor.h"
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

// What a failed accept or poll that is no one's fault waits before the next.
constexpr int RESTED_MS = 100;

static int listeningFd = -1;
static int wake[2] = {-1, -1};
static std::thread acceptor;

static void acceptAll(MHD_Daemon* daemon)
{
    for (;;) {
        struct pollfd fds[2] = {{listeningFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                poll(nullptr, 0, RESTED_MS);
            continue;
        }
        if (fds[1].revents)
            return;
        for (;;) {
            struct sockaddr_storage from;
            socklen_t size = sizeof from;
            int fd = accept4(listeningFd, (struct sockaddr*)&from, &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors or memory: the waiting connection would
                // wake the poll again at once.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    poll(nullptr, 0, RESTED_MS);
                break;
            }
            // Closed by the library when it cannot take it (its limits).
            MHD_add_connection(daemon, fd, (struct sockaddr*)&from, size);
        }
    }
}

bool acceptorStart(int listening, MHD_Daemon* daemon)
{
    if (pipe2(wake, O_CLOEXEC) != 0)
        return false;
    listeningFd = listening;
    acceptor = std::thread(acceptAll, daemon);
    return true;
}

void acceptorStop()
{
    if (!acceptor.joinable())
        return;
    // The pipe is empty: its one byte goes in.
    ssize_t woken = write(wake[1], "", 1);
    (void)woken;
    acceptor.join();
    close(wake[0]);
    close(wake[1]);
    close(listeningFd);
    listeningFd = wake[0] = wake[1] = -1;
}
