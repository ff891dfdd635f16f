// quenzar_soak FRAMES SEED: the headless game driven by seeded random input
// (keys weighted toward play, the mouse in the menus, lost surfaces, the
// window's focus, new games at any level, quits and fresh starts), with the
// world's invariants checked after every frame. Run it from the build
// folder; under the sanitizers it is the long test of the game's memory.
// Exits 1 at the first broken invariant, saying which.
#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "core/grid.h"
#include "app/states.h"
#include "platform/keycodes.h"
#include "runner.h"
#include "world/world.h"

namespace {

uint64_t state = 1;

// The soak's own generator: the same seed, the same game.
uint32_t draw(uint32_t n)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(state >> 33) % n;
}

// How many records a list holds, or -1 when it runs on past any real
// level's count (a cycle, or a leak into the list).
template <typename T>
long length(const T* head)
{
    long n = 0;
    for (const T* r = head; r; r = r->next)
        if (++n > 100000)
            return -1;
    return n;
}

bool onField(int32_t x, int32_t y)
{
    return x >= FIELD_LEFT && x <= FIELD_LAST_X && y >= FIELD_TOP && y <= FIELD_LAST_Y;
}

// The first invariant the world breaks, or "".
std::string broken()
{
    if (session.gameState < STATE_TITLE || session.gameState > STATE_ENTER_NAME)
        return "the state is " + std::to_string(session.gameState);
    long players = length(world.playerList), monsters = length(world.monsterList);
    long bombs = length(world.bombList), items = length(world.itemList), flames = length(world.flameList);
    if (players < 0 || monsters < 0 || bombs < 0 || items < 0 || flames < 0)
        return "a list runs on for ever";
    if (bombs != world.bombsOnMap)
        return "bombsOnMap is " + std::to_string(world.bombsOnMap) + " with " + std::to_string(bombs) + " bombs";
    if (world.bombsOnMap > world.bombCapacity && world.bombCapacity >= 0)
        return "more bombs than the capacity";
    for (const Player* p = world.playerList; p; p = p->next)
        if (!onField(p->x, p->y))
            return "a player off the field at " + std::to_string(p->x) + "," + std::to_string(p->y);
    for (const Monster* m = world.monsterList; m; m = m->next)
        if (!onField(m->x, m->y))
            return "a monster off the field at " + std::to_string(m->x) + "," + std::to_string(m->y);
    for (const Bomb* b = world.bombList; b; b = b->next)
        if (!onField(b->x, b->y))
            return "a bomb off the field";
    if (world.lives < 0 || world.lives > 1000)
        return "lives " + std::to_string(world.lives);
    if (world.score > 100000000u)
        return "score " + std::to_string(world.score);
    if (world.blastPower < 1 || world.blastPower > MAX_BONUS || world.bombCapacity < 1 || world.bombCapacity > MAX_BONUS)
        return "a bonus out of its range";
    return "";
}

// One random step of input: mostly play, now and then anything else.
std::string randomInput()
{
    static const int32_t keys[] = {VK_LEFT, VK_UP,     VK_RIGHT, VK_DOWN, VK_SPACE, VK_SPACE, VK_SPACE,
                                   VK_RETURN, VK_ESCAPE, VK_F3, VK_BACK, 'A',      'M'};
    static const int32_t arrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    uint32_t roll = draw(1000);
    if (roll < 500) {
        int32_t key = arrows[draw(4)];
        return (draw(2) ? "hold " : "release ") + std::to_string(key);
    }
    if (roll < 850)
        return "key " + std::to_string(keys[draw(sizeof keys / sizeof keys[0])]);
    if (roll < 930)
        return (draw(2) ? "mouse " : "click ") + std::to_string(draw(640)) + " " + std::to_string(draw(480));
    if (roll < 948)
        return "lose";
    if (roll < 950)
        return "key " + std::to_string(VK_F12);
    if (roll < 975)
        return "activate " + std::to_string(draw(4) != 0);
    return "start " + std::to_string((int)draw(56) - 3);
}

// A scratch folder with the game's files, the last level changed so that
// the player starts on its exit with no monster left: `start 49` then
// reaches the level's end and the won game, which random play alone would
// not. Every other level is the shipped one.
char folder[] = "/tmp/quenzar-soak.XXXXXX";

void removeFolder()
{
    if (DIR* d = opendir(folder)) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                unlink((std::string(folder) + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(folder);
}

// A folder of the build's data: the sounds linked, the levels changed.
bool makeFolder(const char* build)
{
    if (!mkdtemp(folder))
        return false;
    atexit(removeFolder);
    std::string from(build), to(folder);
    DIR* d = opendir(build);
    if (!d)
        return false;
    bool linked = true;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] != '.' && name != "data.dat")
            linked = linked && symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0;
    }
    closedir(d);
    if (!linked)
        return false;
    FILE* in = fopen((from + "/data.dat").c_str(), "rb");
    if (!in)
        return false;
    std::vector<uint8_t> data(1 << 20);
    data.resize(fread(data.data(), 1, data.size(), in));
    fclose(in);
    const size_t headerBytes = 35, recordBytes = 1925, objectsAt = 60 + 4 * 165;
    int32_t block;
    memcpy(&block, &data[31], 4);
    size_t last = headerBytes + (size_t)block + 8000 + 49 * recordBytes;
    if (block < 0 || last + recordBytes > data.size())
        return false;
    const int32_t objects[2][3] = {{0, 0, 1}, {0, 0, 6}};  // the player and the exit, on cell 0, 0
    memset(&data[last + 60], 0, 4);  // that cell is floor
    memcpy(&data[last + objectsAt], objects, sizeof objects);
    data[last + objectsAt + 1200] = 2;
    FILE* out = fopen((to + "/data.dat").c_str(), "wb");
    if (!out)
        return false;
    bool ok = fwrite(data.data(), 1, data.size(), out) == data.size();
    return fclose(out) == 0 && ok && chdir(folder) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || !makeFolder(cwd)) {
        fprintf(stderr, "quenzar_soak: run it from the build's data folder, beside data.dat\n");
        return 1;
    }
    long frames = argc > 1 ? atol(argv[1]) : 50000;
    state = argc > 2 ? strtoull(argv[2], nullptr, 10) : 1;
    long done = 0, starts = 0, inputs = 0;
    uint32_t visited = 0;  // the states seen, a bit each
    while (done < frames) {
        if (starts == 0 || runnerEnded()) {
            runnerStart("");
            starts++;
            std::string error;
            runnerCommand("activate 1", &error);
        }
        std::string error;
        std::string line = randomInput();
        inputs++;
        if (!runnerCommand(line, &error)) {
            fprintf(stderr, "quenzar_soak: the runner refused \"%s\": %s\n", line.c_str(), error.c_str());
            return 1;
        }
        for (int k = (int)draw(4); k >= 0 && done < frames && !runnerEnded(); k--) {
            runnerCommand("frames 1", &error);
            done++;
            visited |= 1u << (session.gameState & 31);
            std::string fault = broken();
            if (!fault.empty()) {
                fprintf(stderr, "quenzar_soak: frame %ld, after \"%s\": %s\n", done, line.c_str(), fault.c_str());
                return 1;
            }
        }
    }
    int states = 0;
    for (int s = STATE_TITLE; s <= STATE_ENTER_NAME; s++)
        states += (visited >> s) & 1;
    printf("quenzar_soak: %ld frames, %ld inputs, %ld starts, %d of %d states, every invariant held\n", done, inputs,
           starts, states, STATE_ENTER_NAME + 1);
    return 0;
}
