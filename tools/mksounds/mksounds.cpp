// mksounds OUTDIR: writes the seven sounds of the game, the same bytes on every run.
#include <cstdio>
#include <string>
#include "sound/synth/sounds.h"

static bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mksounds OUTDIR\n");
        return 2;
    }
    for (const MadeSound& s : madeSounds) {
        std::string path = std::string(argv[1]) + "/" + s.file;
        if (!writeFile(path, waveBytes(s.make()))) {
            fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
