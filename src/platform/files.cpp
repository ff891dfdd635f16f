// Files on a POSIX system, for every backend.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>
#include "platform/platform.h"

FILE* platformOpenRead(const char* path)
{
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

FILE* platformBeginReplace(const char* path)
{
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

bool platformFinishReplace(FILE* file, const char* path, bool keep)
{
    (void)path;  // the names were settled when the replace began
    bool ok = keep && fflush(file) == 0;
    ok = ok && fsync(fileno(file)) == 0;
    ok = fclose(file) == 0 && ok;
    if (!ok || rename(replaceTemp.c_str(), replaceTarget.c_str()) != 0) {
        unlink(replaceTemp.c_str());
        return false;
    }
    syncFolderOf(replaceTarget);
    return true;
}
