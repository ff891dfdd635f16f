// A test's body run in a child process as another user, so that a file's
// permissions hold even for a test run by root.
#pragma once
#include <sys/wait.h>
#include <unistd.h>
#include <string>

// Runs `body` in a child process, as the user `uid` when run by root (so
// that a folder's permissions hold), and gives back what it wrote to the
// pipe; "(skipped)" when the child could not be that user.
inline std::string inChild(uid_t uid, std::string (*body)())
{
    int fds[2];
    if (pipe(fds) != 0)
        return "(no pipe)";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out = "(skipped)";
        if (getuid() != 0 || (setgid(uid) == 0 && setuid(uid) == 0))
            out = body();
        (void)!write(fds[1], out.data(), out.size());
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, (size_t)n);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}
