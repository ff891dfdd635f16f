/*
 * Gives the fuzz targets a private working folder, file and stream access to their input bytes,
 * and a check that aborts. The first entry makes the folder, copies the game's data in and changes
 * into it, so plain file names resolve there afterwards; it has to come before the file helpers. A
 * stream over bytes goes through read, seek and close callbacks that share one heap record holding
 * the position.
 */
#include "harness.h"
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Empty until the folder exists, so it also tells later calls that the set-up is done.
static std::string scratch;

static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

static void removeScratch()
{
    // FTW_DEPTH visits a folder's contents before the folder, which remove() needs empty; FTW_PHYS
    // keeps the walk from following symbolic links.
    if (!scratch.empty())
        nftw(scratch.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

static void copyData(const char* source, const char* name)
{
    std::string from = std::string(QUENZAR_DATA_DIR) + "/" + source;
    FILE* in = fopen(from.c_str(), "rb");
    if (!in) {
        fprintf(stderr, "fuzz: cannot read %s\n", from.c_str());
        abort();
    }
    FILE* out = fopen(name, "wb");
    fuzzCheck(out != nullptr, "cannot copy the game's data");
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
        fuzzCheck(fwrite(buffer, 1, n, out) == n, "cannot copy the game's data");
    fclose(in);
    // Buffered bytes may be written only here, so a full disk can first show at the close.
    fuzzCheck(fclose(out) == 0, "cannot copy the game's data");
}

void fuzzEnterScratch()
{
    if (!scratch.empty())
        return;
    // Every execution writes its input as a file, and the save syncs it:
    // in memory that costs little, so /dev/shm unless TMPDIR says otherwise.
    const char* tmp = getenv("TMPDIR");
    struct stat st;
    if (!tmp || !*tmp)
        tmp = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string templ = std::string(tmp) + "/quenzar-fuzz.XXXXXX";
    fuzzCheck(mkdtemp(templ.data()) != nullptr, "cannot make a scratch folder");
    scratch = templ;
    // Registered after `scratch` was constructed, so it runs before that string is destroyed.
    atexit(removeScratch);
    fuzzCheck(chdir(scratch.c_str()) == 0, "cannot enter the scratch folder");
    // Opened after the chdir, so the data folder's path has to be absolute.
    DIR* data = opendir(QUENZAR_DATA_DIR);
    fuzzCheck(data != nullptr, "cannot read the game's data folder");
    while (dirent* e = readdir(data)) {
        // The music's two megabytes would cost more at every start than the
        // rest of it; a short sound plays the same part.
        if (e->d_name[0] != '.')
            copyData(strcmp(e->d_name, "music.wav") == 0 ? "tada.wav" : e->d_name, e->d_name);
    }
    closedir(data);
}

// Straight through the system calls: a stdio stream would add a buffer
// and a stat call to every execution.
void fuzzWriteFile(const char* name, const uint8_t* data, size_t size)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fuzzCheck(fd >= 0, "cannot write the input file");
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        // A write may be short; the loop goes on with the rest.
        fuzzCheck(n > 0, "cannot write the input file");
        data += n;
        size -= (size_t)n;
    }
    fuzzCheck(close(fd) == 0, "cannot write the input file");
}

struct ByteStream {
    const uint8_t* data;
    size_t size;
    off64_t pos;
};

static ssize_t readBytes(void* cookie, char* out, size_t want)
{
    ByteStream* s = (ByteStream*)cookie;
    // A position past the end is allowed. With 10 bytes, position 8 and 4 wanted, 2 are given; at
    // position 100, none.
    if ((uint64_t)s->pos >= s->size)
        return 0;
    size_t n = s->size - (size_t)s->pos;
    if (n > want)
        n = want;
    memcpy(out, s->data + s->pos, n);
    s->pos += (off64_t)n;
    return (ssize_t)n;
}

static int seekBytes(void* cookie, off64_t* offset, int whence)
{
    ByteStream* s = (ByteStream*)cookie;
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : (off64_t)s->size;
    // `base` is not negative, so the subtraction cannot overflow, and testing it first protects
    // the sum after it.
    if (*offset > INT64_MAX - base || base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    s->pos = base + *offset;
    *offset = s->pos;
    return 0;
}

static int closeBytes(void* cookie)
{
    // fclose() gets here; the bytes stay the caller's.
    delete (ByteStream*)cookie;
    return 0;
}

FILE* fuzzOpenBytes(const uint8_t* data, size_t size)
{
    ByteStream* s = new ByteStream{data, size, 0};
    FILE* f = fopencookie(s, "rb", {readBytes, nullptr, seekBytes, closeBytes});
    fuzzCheck(f != nullptr, "cannot open the input as a stream");
    return f;
}

// Stops at `capacity`, so a caller checking a length passes room for one byte more than it
// expects.
size_t fuzzReadFile(const char* name, uint8_t* out, size_t capacity)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t got = 0;
    while (got < capacity) {
        ssize_t n = read(fd, out + got, capacity - got);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    return got;
}

void fuzzCheck(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stderr, "fuzz: %s\n", what);
    // abort() skips the atexit handlers, so the scratch folder stays behind.
    abort();
}
