// The kept values put in force at start-up and written back when they
// change, each file through a replace of its own, so a game killed at any
// moment keeps what was set before.
#include "save/kept.h"
#include <cerrno>
#include <cstring>
#include "core/settings.h"
#include "platform/folders.h"
#include "world/world.h"

static const char* const FILE_NAMES[2] = {"settings", "progress"};

static bool keeping = false;
static bool keepsProgress = false;  // a pack's levels are not the game's
static KeptValues inFile[2];  // what each file holds, or will once written
static KeptValues seen;        // what was in force at the last look
static bool windowKept = false;

void resetKept()
{
    keeping = false;
    keepsProgress = false;
    windowKept = false;
    inFile[KEPT_SETTINGS] = inFile[KEPT_PROGRESS] = seen = defaultKept();
}

static KeptValues inForce()
{
    KeptValues v = seen;
    memcpy(v.keys, keyBindings, sizeof v.keys);
    v.soundOn = settings.soundOn;
    v.musicOn = settings.musicOn;
    v.speed = settings.speed;
    v.continueLevel = world.continueLevel;
    PlatformWindowKeep w;
    windowKept = platformWindowToKeep(&w);
    if (windowKept)
        v.window = w;
    return v;
}

static std::string more(int64_t n)
{
    if (n <= 0)
        return "";
    return " (and " + std::to_string(n) + (n == 1 ? " more line" : " more lines") + " not taken)";
}

static void readFile(KeptFile kind)
{
    const char* name = FILE_NAMES[kind];
    errno = 0;
    FILE* f = platformOpenRead(name);
    if (!f) {
        if (errno == EINVAL)
            fprintf(stderr, "quenzar: %s is not a regular file; the defaults stand for all it would hold\n",
                    fileToRead(name).c_str());
        else if (errno != ENOENT)
            fprintf(stderr, "quenzar: %s cannot be read: %s; the defaults stand for all it would hold\n",
                    fileToRead(name).c_str(), strerror(errno));
        return;
    }
    KeptReport r;
    readKept(f, kind, &inFile[kind], &r);
    fclose(f);
    if (r.badLines > 0)
        fprintf(stderr, "quenzar: %s: line %lld: %s%s; the defaults stand for what was not taken\n",
                fileToRead(name).c_str(), (long long)r.firstLine, r.firstWhy.c_str(),
                more(r.badLines - 1).c_str());
}

void loadKept(bool keepSettings, bool keepProgress)
{
    resetKept();
    keeping = keepSettings;
    if (!keeping)
        return;
    keepsProgress = keepProgress;
    readFile(KEPT_SETTINGS);
    if (keepsProgress)
        readFile(KEPT_PROGRESS);
    const KeptValues& s = inFile[KEPT_SETTINGS];
    memcpy(keyBindings, s.keys, sizeof s.keys);
    settings.soundOn = s.soundOn;
    settings.musicOn = s.musicOn;
    settings.speed = s.speed;
    playFramePeriodMs = SPEED_FRAME_PERIODS_MS[s.speed];
    world.continueLevel = inFile[KEPT_PROGRESS].continueLevel;
    platformUseKeptWindow(&s.window);
}

void startKeeping()
{
    if (keeping)
        seen = inForce();
}

static bool differ(const KeptValues& a, const KeptValues& b, KeptFile kind)
{
    if (kind == KEPT_PROGRESS)
        return a.continueLevel != b.continueLevel;
    return memcmp(a.keys, b.keys, sizeof a.keys) != 0 || a.soundOn != b.soundOn || a.musicOn != b.musicOn ||
           a.speed != b.speed || a.window.fullscreen != b.window.fullscreen || a.window.width != b.window.width ||
           a.window.height != b.window.height;
}

static void writeFile(KeptFile kind)
{
    const char* name = FILE_NAMES[kind];
    std::string text = keptText(inFile[kind], kind);
    FILE* f = platformBeginReplace(name);
    if (!f) {
        fprintf(stderr, "quenzar: the %s were not kept: %s\n", kind == KEPT_SETTINGS ? "settings" : "progress",
                platformFileError());
        return;
    }
    errno = 0;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = errno;
    if (!platformFinishReplace(f, name, ok))
        fprintf(stderr, "quenzar: the %s were not kept: %s\n", kind == KEPT_SETTINGS ? "settings" : "progress",
                ok ? platformFileError() : error ? strerror(error) : "it could not be written whole");
}

// Only what changed in this run is taken into the file: a value the game
// changed on its own (sound off for want of a device) is not the player's.
void keepChanges()
{
    if (!keeping)
        return;
    KeptValues now = inForce();
    bool changed[2] = {differ(now, seen, KEPT_SETTINGS), keepsProgress && differ(now, seen, KEPT_PROGRESS)};
    if (!changed[0] && !changed[1])
        return;
    KeptValues& s = inFile[KEPT_SETTINGS];
    memcpy(s.keys, now.keys, sizeof s.keys);
    if (now.soundOn != seen.soundOn)
        s.soundOn = now.soundOn;
    if (now.musicOn != seen.musicOn)
        s.musicOn = now.musicOn;
    if (now.speed != seen.speed)
        s.speed = now.speed;
    if (windowKept)
        s.window = now.window;
    inFile[KEPT_PROGRESS].continueLevel = now.continueLevel;
    seen = now;
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS})
        if (changed[kind])
            writeFile(kind);
}
