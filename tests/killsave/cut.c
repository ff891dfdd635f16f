/* Preloaded into quenzar-headless by killsave.sh: kills the process with
 * SIGKILL at the Nth call (QUENZAR_CUT_AT=N) that changes a file on disk,
 * as a power cut or a kill would stop a save there. Counts only the calls
 * made while QUENZAR_CUT_ARMED's file exists: the save's own new file. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;

static void maybeCut(void)
{
    const char* at = getenv("QUENZAR_CUT_AT");
    const char* armed = getenv("QUENZAR_CUT_ARMED");
    struct stat st;
    if (!at || (armed && stat(armed, &st) != 0))
        return;
    if (++calls == atol(at))
        kill(getpid(), SIGKILL);
}

#define PASS(ret, name, params, args)                                      \
    ret name params                                                        \
    {                                                                      \
        static ret(*real) params;                                          \
        if (!real)                                                         \
            real = (ret(*) params)dlsym(RTLD_NEXT, #name);                 \
        maybeCut();                                                        \
        return real args;                                                  \
    }

PASS(ssize_t, write, (int fd, const void* buf, size_t n), (fd, buf, n))
PASS(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
PASS(int, fsync, (int fd), (fd))
PASS(int, rename, (const char* a, const char* b), (a, b))
PASS(int, unlink, (const char* p), (p))
PASS(int, ftruncate, (int fd, off_t n), (fd, n))
PASS(ssize_t, copy_file_range, (int a, off_t* ao, int b, off_t* bo, size_t n, unsigned f), (a, ao, b, bo, n, f))
