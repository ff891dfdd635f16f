// Files on a POSIX system, for every backend.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "platform/folders.h"
#include "platform/platform.h"

// How long a save waits for another game's save to finish.
constexpr int LOCK_WAIT_MS = 10000;

FILE* platformOpenNamed(const char* path, const char** why)
{
    // Without O_NONBLOCK the open of a pipe waits for a writer, for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        *why = strerror(errno);
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = S_ISDIR(st.st_mode) ? strerror(EISDIR) : "not a regular file";
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        *why = strerror(errno);
        close(fd);
    }
    return f;
}

FILE* platformOpenRead(const char* name)
{
    const char* why;
    return platformOpenNamed(fileToRead(name).c_str(), &why);
}

// The replace under way: the file written, the one it is to become, and
// the lock held on the latter's behalf until the swap is done.
static std::string replaceTemp;
static std::string replaceTarget;
static int replaceLock = -1;
static std::string replaceWhy;

const char* platformFileError()
{
    return replaceWhy.c_str();
}

static bool failed(const std::string& why)
{
    replaceWhy = why;
    return false;
}

static bool failedErrno(const std::string& what)
{
    return failed(what + ": " + strerror(errno));
}

static std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Where a chain of links ends, so that a file kept behind a link is
// replaced where it lies and the link stays a link. "" for a loop.
static std::string linkTarget(const char* path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::vector<char> buf((size_t)st.st_size + 256);
        ssize_t n = readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || (size_t)n >= buf.size())
            return "";
        std::string next(buf.data(), (size_t)n);
        if (next[0] != '/' && at.find('/') != std::string::npos)
            next = folderOf(at) + "/" + next;
        at = next;
    }
    return "";
}

// Only a regular file is ever replaced, or a missing one made: a pipe, a
// device or a folder by that name (such as a link to /dev/null, kept to
// keep nothing) stays what it is.
static bool replaceable(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || failedErrno(path);
    return S_ISREG(st.st_mode) || failed(path + " is not a regular file");
}

static void unlock()
{
    if (replaceLock >= 0)
        close(replaceLock);
    replaceLock = -1;
}

// Every game that replaces the file takes the lock beside it first and
// holds it to the swap, so two games take turns and neither writes back a
// file the other has changed meanwhile. A game that holds it for ever (a
// stopped one) costs a save, not a frozen game.
static bool lock(const std::string& target)
{
    std::string path = target + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return failedErrno("cannot open " + path);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return failed(path + " is not a regular file");
    }
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if ((error != EWOULDBLOCK && error != EINTR) || waited >= LOCK_WAIT_MS) {
            close(fd);
            errno = error;
            return error == EWOULDBLOCK ? failed(target + " stayed locked by another game")
                                        : failedErrno("cannot lock " + path);
        }
        usleep(1000);
    }
    replaceLock = fd;
    return true;
}

static const char NEW_SUFFIX[] = ".new-XXXXXX";
constexpr size_t NEW_RANDOM = 6;  // the X's that mkstemp fills in

// The new files of saves that were killed before their swap. Under the
// lock no save is under way, so any file by such a name is a leftover;
// only the name is removed, never what a link leads to.
static void clearLeftovers(const std::string& target)
{
    std::string folder = folderOf(target);
    size_t slash = target.rfind('/');
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".new-";
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() != prefix.size() + NEW_RANDOM || n.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string path = folder + "/" + n;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            unlink(path.c_str());
    }
    closedir(d);
}

FILE* platformBeginReplace(const char* name)
{
    replaceWhy.clear();
    std::string why;
    std::string where = fileToWrite(name, &why);
    if (where.empty() || !why.empty()) {
        failed(why);
        return nullptr;
    }
    replaceTarget = linkTarget(where.c_str());
    if (replaceTarget.empty()) {
        failed(where + " is a loop of links");
        return nullptr;
    }
    if (!replaceable(replaceTarget) || !lock(replaceTarget))
        return nullptr;
    // Checked again under the lock: the file may have changed while we waited.
    if (!replaceable(replaceTarget)) {
        unlock();
        return nullptr;
    }
    clearLeftovers(replaceTarget);
    // A name of its own for every save, made afresh, so no other save can
    // take it away and nothing planted under it is ever written through.
    replaceTemp = replaceTarget + NEW_SUFFIX;
    int fd = mkostemp(&replaceTemp[0], O_CLOEXEC);
    if (fd < 0) {
        failedErrno("cannot write beside " + replaceTarget);
        unlock();
        return nullptr;
    }
    // A replaced file keeps its mode and a new one takes the mask's, but
    // neither ever so few bits that its owner could not read it back (the
    // browser's emulated mask hides every bit; a mode-000 file stays one).
    struct stat st;
    if (stat(replaceTarget.c_str(), &st) == 0) {
        (void)fchmod(fd, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        failedErrno("cannot write " + replaceTemp);
        close(fd);
        unlink(replaceTemp.c_str());
        unlock();
    }
    return f;
}

// The rename itself must reach the disk, so the folder is synced too.
static void syncFolderOf(const std::string& path)
{
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return;
    fsync(dir);
    close(dir);
}

static void (*onReplace)() = nullptr;

void filesOnReplace(void (*replaced)())
{
    onReplace = replaced;
}

bool platformFinishReplace(FILE* file, const char* name, bool keep)
{
    (void)name;  // the names were settled when the replace began
    bool ok = keep && fflush(file) == 0;
    ok = ok && fsync(fileno(file)) == 0;
    if (keep && !ok)
        failedErrno("cannot write " + replaceTemp);
    if (fclose(file) != 0 && ok)
        ok = failedErrno("cannot write " + replaceTemp);
    if (ok && rename(replaceTemp.c_str(), replaceTarget.c_str()) != 0)
        ok = failedErrno("cannot replace " + replaceTarget);
    if (!ok) {
        unlink(replaceTemp.c_str());
        unlock();
        return false;
    }
    syncFolderOf(replaceTarget);
    unlock();
    if (onReplace)
        onReplace();
    return true;
}

// Through user memory, a bounded piece at a time: for file systems the
// kernel cannot copy between.
static bool copyByBuffer(int from, off_t at, int to, off_t dest, off_t length)
{
    std::vector<char> buf(1 << 16);
    while (length > 0) {
        size_t want = length < (off_t)buf.size() ? (size_t)length : buf.size();
        ssize_t n = pread(from, buf.data(), want, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(to, buf.data() + done, (size_t)(n - done), dest + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
        at += n;
        dest += n;
        length -= n;
    }
    return true;
}

// By the kernel where it can (Linux), else through a buffer.
static bool copyRange(int from, off_t at, int to, off_t dest, off_t length)
{
#ifdef __linux__
    while (length > 0) {
        off_t in = at, out = dest;
        ssize_t n = copy_file_range(from, &in, to, &out, (size_t)length, 0);
        if (n > 0) {
            at += n;
            dest += n;
            length -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            return copyByBuffer(from, at, to, dest, length);
        } else {
            return false;  // the file ended early, or the copy failed
        }
    }
    return true;
#else
    return copyByBuffer(from, at, to, dest, length);
#endif
}

// The next stretch of data from `pos` on, up to the hole after it; false
// when only a hole is left. A system that cannot tell holes from data
// gives it all as one stretch.
static bool nextData(int fd, off_t pos, off_t end, off_t* data, off_t* hole)
{
#ifdef SEEK_DATA
    *data = lseek(fd, pos, SEEK_DATA);
    if (*data < 0 && errno == ENXIO)
        return false;
    if (*data < 0)
        *data = pos;
    *hole = lseek(fd, *data, SEEK_HOLE);
    if (*hole < 0 || *hole > end)
        *hole = end;
#else
    (void)fd;
    *data = pos;
    *hole = end;
#endif
    return true;
}

bool platformAppendTail(FILE* out, const char* path, uint64_t offset)
{
    FILE* in = platformOpenRead(path);
    if (!in)
        return true;
    int from = fileno(in), to = fileno(out);
    struct stat st;
    bool ok = fflush(out) == 0 && fstat(from, &st) == 0;
    off_t base = ok ? lseek(to, 0, SEEK_END) : -1;
    ok = ok && base >= 0;
    off_t end = st.st_size, start = (off_t)offset;
    // Only the stretches that hold data are copied; the holes between them
    // stay holes, so a large sparse tail costs what its data does.
    for (off_t pos = start; ok && pos < end;) {
        off_t data, hole;
        if (!nextData(from, pos, end, &data, &hole))
            break;
        ok = copyRange(from, data, to, base + (data - start), hole - data);
        pos = hole;
    }
    if (ok && end > start)
        ok = ftruncate(to, base + (end - start)) == 0;
    ok = fseeko(out, 0, SEEK_END) == 0 && ok;
    fclose(in);
    return ok;
}
