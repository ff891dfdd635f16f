// Files on a POSIX system, for every backend.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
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

static std::string newName(const char* path)
{
    return std::string(path) + ".new";
}

FILE* platformBeginReplace(const char* name)
{
    std::string where = fileToWrite(name);
    const char* path = where.c_str();
    return fopen(newName(path).c_str(), "wb");
}

// The rename itself must reach the disk, so the folder is synced too.
static void syncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return;
    fsync(dir);
    close(dir);
}

bool platformFinishReplace(FILE* file, const char* name, bool keep)
{
    std::string where = fileToWrite(name);
    const char* path = where.c_str();
    std::string written = newName(path);
    bool ok = keep && fflush(file) == 0;
    ok = ok && fsync(fileno(file)) == 0;
    ok = fclose(file) == 0 && ok;
    if (!ok || rename(written.c_str(), path) != 0) {
        remove(written.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}
