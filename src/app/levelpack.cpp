// The player's own pack of levels: read, held to the rules, put in the
// game's place, and named for its table of scores and its recordings.
#include "app/levelpack.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "core/levelrules.h"
#include "core/levels.h"
#include "core/levelwrite.h"
#include "platform/platform.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "save/scores.h"
#include "world/levelfile.h"

static std::vector<SourceLevel> pack;

bool readPackText(const std::string& path, std::string* text, std::string* fault)
{
    const char* why;
    FILE* f = platformOpenNamed(path.c_str(), &why);
    if (!f) {
        *fault = path + ": cannot be read: " + why;
        return false;
    }
    bool ok = readTextFile(f, text);
    if (!ok)
        *fault = path + ": cannot be read: " + strerror(errno);
    fclose(f);
    return ok;
}

bool readLevelPack(const std::string& path, std::vector<SourceLevel>* levels, std::vector<std::string>* faults)
{
    levels->clear();
    std::string text, fault;
    if (!readPackText(path, &text, &fault)) {
        faults->push_back(fault);
        return false;
    }
    std::vector<LevelFault> found;
    parseLevels(text, 1, LEVEL_COUNT, levels, &found);
    // Rules read a level as written; one that could not be read would
    // only add faults that follow from the first.
    if (found.empty())
        checkLevels(*levels, &found);
    std::stable_sort(found.begin(), found.end(),
                     [](const LevelFault& a, const LevelFault& b) { return a.line < b.line; });
    for (const LevelFault& f : found)
        faults->push_back(faultLine(path, f));
    return found.empty();
}

void useLevelPack(const std::vector<SourceLevel>& levels)
{
    pack = levels;
    useHiscoreFile(levels.empty() ? "hiscores.dat" : packHiscoreFile(levels));
}

bool playingLevelPack()
{
    return !pack.empty();
}

void printPackFaults(const std::string& path, const std::vector<std::string>& faults)
{
    const size_t shown = 100;
    for (size_t i = 0; i < faults.size() && i < shown; i++)
        fprintf(stderr, "%s\n", faults[i].c_str());
    if (faults.size() > shown)
        fprintf(stderr, "%s: %zu more faults\n", path.c_str(), faults.size() - shown);
}

bool chooseLevelPack(const char* path)
{
    std::vector<SourceLevel> levels;
    std::vector<std::string> faults;
    bool ok = readLevelPack(path, &levels, &faults);
    printPackFaults(path, faults);
    if (ok)
        useLevelPack(levels);
    return ok;
}

void installLevelPack()
{
    if (pack.empty())
        return;
    std::vector<uint8_t> bytes = levelFileBytes(pack, spriteTableBytes());
    clearLevelTables();
    readLevelBytes(bytes);
    levelCount = (int32_t)pack.size();
}

// FNV-1a over the records alone: the atlas's sprite table is no part of a
// pack, and the same levels however written are the same.
static std::string levelsHash(const std::vector<SourceLevel>& levels)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : levelFileBytes(levels, {}))
        hash = (hash ^ b) * 0x100000001b3ull;
    char name[20];
    snprintf(name, sizeof name, "%016llx", (unsigned long long)hash);
    return name;
}

std::string packHiscoreFile(const std::vector<SourceLevel>& levels)
{
    return "hiscores-" + levelsHash(levels) + ".dat";
}

std::string playedLevels()
{
    return pack.empty() ? "" : levelsHash(pack);
}

static std::string levelsNamed(const std::string& levels)
{
    return levels.empty() ? "the game's own levels" : "the pack of levels " + levels;
}

std::string levelsUnlike(const std::string& recorded)
{
    std::string played = playedLevels();
    if (recorded == played)
        return "";
    return "it was recorded on " + levelsNamed(recorded) + ", not on " + levelsNamed(played);
}

bool replayOnTheseLevels()
{
    if (playingBack()) {
        std::string why = levelsUnlike(playbackLevels());
        if (!why.empty()) {
            fprintf(stderr, "quenzar: cannot play back %s: %s\n", playbackPath().c_str(), why.c_str());
            return false;
        }
    }
    recordLevels(playedLevels());
    return true;
}
