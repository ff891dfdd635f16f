// mksounds OUTDIR: writes the seven sounds of the game, the same bytes on every run.
#include <cstdio>
#include <string>
#include "effects.h"
#include "music.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mksounds OUTDIR\n");
        return 2;
    }
    struct Sound {
        const char* file;
        Samples (*make)();
    };
    const Sound sounds[] = {
        {"tada.wav", makeTada},   {"blast.wav", makeBlast},   {"kill.wav", makeKill},
        {"win.wav", makeWin},     {"music.wav", makeMusic},   {"pickup.wav", makePickup},
        {"mdeat.wav", makeMonsterDeath},
    };
    for (const Sound& s : sounds) {
        std::string path = std::string(argv[1]) + "/" + s.file;
        if (!writeWave(path, s.make())) {
            fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
