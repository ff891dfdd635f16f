/* Preloaded into quenzar-headless by the save tests, to stop or slow a
 * save where a power cut, a kill or a busy disk would.
 *
 * QUENZAR_CUT_AT=N     SIGKILL at the Nth call that changes a file, counted
 *                      from the moment the process holds a lock (its save).
 * QUENZAR_SLOW_US=MAX  sleep a random time below MAX microseconds before
 *                      taking a lock and before every call of the save.
 * QUENZAR_SLOW_SEED=S  the seed of those times (with the process id).
 * QUENZAR_FAIL_RENAME=1  every rename fails with EIO, as a failing disk's.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;
static int locked;
static unsigned long long state;

static void slow(void)
{
    const char* max = getenv("QUENZAR_SLOW_US");
    if (!max || atol(max) <= 0)
        return;
    if (!state) {
        const char* seed = getenv("QUENZAR_SLOW_SEED");
        state = (unsigned long long)(seed ? atoll(seed) : 1) * 6364136223846793005ULL + (unsigned long long)getpid();
    }
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    usleep((useconds_t)((state >> 33) % (unsigned long long)atol(max)));
}

static void maybeCut(void)
{
    const char* at = getenv("QUENZAR_CUT_AT");
    if (!locked)
        return;
    slow();
    if (at && ++calls == atol(at))
        kill(getpid(), SIGKILL);
}

#define REAL(ret, name, params) \
    static ret(*real) params;   \
    if (!real)                  \
        real = (ret(*) params)dlsym(RTLD_NEXT, #name)

#define PASS(ret, name, params, args) \
    ret name params                   \
    {                                 \
        REAL(ret, name, params);      \
        maybeCut();                   \
        return real args;             \
    }

PASS(ssize_t, write, (int fd, const void* buf, size_t n), (fd, buf, n))
PASS(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
PASS(size_t, fwrite, (const void* buf, size_t size, size_t n, FILE* f), (buf, size, n, f))
PASS(int, fsync, (int fd), (fd))
PASS(int, unlink, (const char* p), (p))
PASS(int, ftruncate, (int fd, off_t n), (fd, n))
PASS(ssize_t, copy_file_range, (int a, off_t* ao, int b, off_t* bo, size_t n, unsigned f), (a, ao, b, bo, n, f))

/* Reads are slowed, never cut: they change nothing. */
size_t fread(void* buf, size_t size, size_t n, FILE* f)
{
    REAL(size_t, fread, (void*, size_t, size_t, FILE*));
    if (locked)
        slow();
    return real(buf, size, n, f);
}

int rename(const char* a, const char* b)
{
    REAL(int, rename, (const char*, const char*));
    maybeCut();
    const char* fail = getenv("QUENZAR_FAIL_RENAME");
    if (fail && *fail == '1') {
        errno = EIO;
        return -1;
    }
    return real(a, b);
}

int flock(int fd, int how)
{
    REAL(int, flock, (int, int));
    if (how & LOCK_EX)
        slow();
    int r = real(fd, how);
    if (r == 0 && (how & LOCK_EX))
        locked = 1;
    return r;
}
