#include "harness.h"
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static std::string scratch;

static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

static void removeScratch()
{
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
    atexit(removeScratch);
    fuzzCheck(chdir(scratch.c_str()) == 0, "cannot enter the scratch folder");
    const char* files[] = {"data.dat", "tada.wav", "blast.wav", "kill.wav", "win.wav",
                           "pickup.wav", "mdeat.wav"};
    for (const char* f : files)
        copyData(f, f);
    // The music's two megabytes would cost more at every start than the
    // rest of it; a short sound plays the same part.
    copyData("tada.wav", "music.wav");
}

void fuzzWriteFile(const char* name, const uint8_t* data, size_t size)
{
    FILE* f = fopen(name, "wb");
    fuzzCheck(f != nullptr, "cannot write the input file");
    fuzzCheck(size == 0 || fwrite(data, 1, size, f) == size, "cannot write the input file");
    fuzzCheck(fclose(f) == 0, "cannot write the input file");
}

size_t fuzzReadFile(const char* name, uint8_t* out, size_t capacity)
{
    FILE* f = fopen(name, "rb");
    if (!f)
        return 0;
    size_t n = fread(out, 1, capacity, f);
    fclose(f);
    return n;
}

void fuzzCheck(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stderr, "fuzz: %s\n", what);
    abort();
}
