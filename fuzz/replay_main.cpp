// The fuzz target without libFuzzer: every file named, and every file in
// every folder named, run once through it, in name order.
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "harness.h"

static bool runFile(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    // An empty vector's data() may be null; libFuzzer never passes null.
    uint8_t empty = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &empty : bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        // Whole paths: the target moves into a folder of its own.
        char* whole = realpath(argv[i], nullptr);
        if (!whole) {
            fprintf(stderr, "cannot find %s\n", argv[i]);
            return 1;
        }
        std::string arg = whole;
        free(whole);
        struct stat st;
        if (stat(arg.c_str(), &st) != 0) {
            fprintf(stderr, "cannot find %s\n", arg.c_str());
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            files.push_back(arg);
            continue;
        }
        DIR* dir = opendir(arg.c_str());
        if (!dir)
            return 1;
        std::vector<std::string> names;
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                names.push_back(arg + "/" + e->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        files.insert(files.end(), names.begin(), names.end());
    }
    if (files.empty()) {
        fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 1;
    }
    for (const std::string& f : files)
        if (!runFile(f))
            return 1;
    printf("%zu inputs run\n", files.size());
    return 0;
}
