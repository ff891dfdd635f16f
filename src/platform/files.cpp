// Files on a POSIX system, for every backend.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>
#include "platform/folders.h"
#include "platform/platform.h"

FILE* platformOpenRead(const char* name)
{
    std::string where = fileToRead(name);
    const char* path = where.c_str();
    // Without O_NONBLOCK the open of a pipe waits for a writer, for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}

// The replace under way: the file written and the one it is to become.
static std::string replaceTemp;
static std::string replaceTarget;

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

static int createNew(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

FILE* platformBeginReplace(const char* name)
{
    std::string where = fileToWrite(name);
    const char* path = where.c_str();
    replaceTarget = linkTarget(path);
    if (replaceTarget.empty())
        return nullptr;
    replaceTemp = replaceTarget + ".new";
    // The new file is always made afresh, so it can never be a file or a
    // link planted under its name. One left there (by a save cut short, or
    // by anyone) is only a name: it is unlinked, never written through.
    int fd = createNew(replaceTemp);
    struct stat st;
    if (fd < 0 && errno == EEXIST && lstat(replaceTemp.c_str(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && unlink(replaceTemp.c_str()) == 0)
        fd = createNew(replaceTemp);
    if (fd < 0)
        return nullptr;
    if (stat(replaceTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)fchmod(fd, st.st_mode & 07777);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(replaceTemp.c_str());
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
    ok = fclose(file) == 0 && ok;
    if (!ok || rename(replaceTemp.c_str(), replaceTarget.c_str()) != 0) {
        unlink(replaceTemp.c_str());
        return false;
    }
    syncFolderOf(replaceTarget);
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
