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

// Keeps at most one pack of levels to play in place of the game's own, either as parsed levels or
// as the bytes of a level file with its count and name. Taking one form empties the other, and the
// functions that answer for the pack look at the parsed levels first. A pack read from text is
// parsed and checked, and the choosing functions take it only when no fault was found. Taking a
// pack also selects its score file; the level tables change later, at installation, which must
// follow the loading of the game's own level file because it keeps the sprite table found there. A
// hash of the levels names the scores and ties a recording to them.
static std::vector<SourceLevel> pack;
// A pack chosen as a level file made from it; empty when pack is not.
static struct {
    std::vector<uint8_t> file;
    int32_t count = 0;
    std::string levels;
} made;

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
    // Closed after the fault is put together, since fclose may change errno.
    fclose(f);
    return ok;
}

// The levels are emptied first, even when the read then fails, while faults are added to what the
// caller's list already holds.
bool readLevelPack(const std::string& path, std::vector<SourceLevel>* levels, std::vector<std::string>* faults)
{
    levels->clear();
    std::string text, fault;
    if (!readPackText(path, &text, &fault)) {
        faults->push_back(fault);
        return false;
    }
    return checkPackText(text, path, levels, faults);
}

bool checkPackText(const std::string& text, const std::string& name, std::vector<SourceLevel>* levels,
                   std::vector<std::string>* faults)
{
    levels->clear();
    std::vector<LevelFault> found;
    parseLevels(text, 1, LEVEL_COUNT, levels, &found);
    // Rules read a level as written; one that could not be read would
    // only add faults that follow from the first.
    if (found.empty())
        checkLevels(*levels, &found);
    // Puts the faults in the order of the text; stable, so those on the same line stay in the
    // order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const LevelFault& a, const LevelFault& b) { return a.line < b.line; });
    for (const LevelFault& f : found)
        faults->push_back(faultLine(name, f));
    return found.empty();
}

// An empty list goes back to the game's own levels and their score file. Nothing is checked here:
// the caller passes levels that have already been through the rules.
void useLevelPack(const std::vector<SourceLevel>& levels)
{
    pack = levels;
    made = {};
    useHiscoreFile(levels.empty() ? "hiscores.dat" : packHiscoreFile(levels));
}

// The form levelsHash gives: 16 digits, lower case. Such a name can go into a file name as it
// stands.
static bool levelsName(const std::string& levels)
{
    return levels.size() == 16 && levels.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool isPackLevelFile(int32_t count, const std::string& levels)
{
    return count >= 1 && count <= LEVEL_COUNT && levelsName(levels);
}

bool useLevelPackFile(const std::vector<uint8_t>& file, int32_t count, const std::string& levels)
{
    if (!isPackLevelFile(count, levels)) {
        fprintf(stderr, "quenzar: a pack's level file of %d levels named '%s' is no pack\n", count, levels.c_str());
        return false;
    }
    // Must come before made is filled, since it clears made as well as pack and selects the game's
    // own score file.
    useLevelPack({});
    made = {file, count, levels};
    useHiscoreFile("hiscores-" + levels + ".dat");
    return true;
}

// Parsed levels are turned into bytes anew on each call, with the sprite table of that moment; a
// ready file is returned as it was given. Without a pack the result is empty.
std::vector<uint8_t> levelPackFile()
{
    return pack.empty() ? made.file : levelFileBytes(pack, spriteTableBytes());
}

int32_t levelPackCount()
{
    return pack.empty() ? made.count : (int32_t)pack.size();
}

bool playingLevelPack()
{
    return levelPackCount() > 0;
}

void printPackFaults(const std::string& path, const std::vector<std::string>& faults)
{
    // Long lists are cut: 130 faults print 100 lines and then "30 more faults".
    const size_t shown = 100;
    for (size_t i = 0; i < faults.size() && i < shown; i++)
        fprintf(stderr, "%s\n", faults[i].c_str());
    if (faults.size() > shown)
        fprintf(stderr, "%s: %zu more faults\n", path.c_str(), faults.size() - shown);
}

// On a fault the choice already in force stays as it was.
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

// Level, column and row count from 0. The pack must pass the rules as written before its start is
// moved.
bool choosePackStartingAt(const char* path, int32_t level, int32_t column, int32_t row)
{
    std::vector<SourceLevel> levels;
    std::vector<std::string> faults;
    bool ok = readLevelPack(path, &levels, &faults);
    printPackFaults(path, faults);
    if (!ok)
        return false;
    if (level < 0 || level >= (int32_t)levels.size() || column < 0 || column >= MAP_COLUMNS || row < 0 ||
        row >= MAP_ROWS) {
        fprintf(stderr, "%s: no cell (%d, %d) of a level %d to start on\n", path, column, row, level + 1);
        return false;
    }
    SourceLevel& moved = levels[level];
    std::vector<LevelFault> broken;
    bool taken = moved.grid[row][column] != SPRITE_FLOOR;
    // Object 0 is the one being moved, so the loop starts at 1 and its present cell does not count
    // as taken.
    for (size_t i = 1; i < moved.objects.size(); i++)
        taken |= moved.objects[i].column == column && moved.objects[i].row == row;
    if (!taken) {
        moved.objects[0].column = column;
        moved.objects[0].row = row;
        // The move can break a rule the level kept before, so the level is checked again.
        checkLevel(moved, &broken);
    }
    if (taken || !broken.empty()) {
        fprintf(stderr, "%s: level %d cannot start on column %d, row %d: %s\n", path, level + 1, column + 1,
                row + 1, taken ? "the cell is no free floor" : ("it " + broken[0].text).c_str());
        return false;
    }
    useLevelPack(levels);
    return true;
}

void installLevelPack()
{
    if (!playingLevelPack())
        return;
    // Built before the tables are cleared, as it takes in the sprite table in force.
    std::vector<uint8_t> bytes = levelPackFile();
    SpriteRect kept[SPRITE_COUNT];
    memcpy(kept, spriteRectTable, sizeof kept);
    clearLevelTables();
    readLevelBytes(bytes);
    // The sprite table is the atlas's, whatever a file made elsewhere holds.
    memcpy(spriteRectTable, kept, sizeof kept);
    // Set after the read, so the count in force is the pack's own: a pack of 3 levels gives 3.
    levelCount = levelPackCount();
}

// FNV-1a over the records alone: the atlas's sprite table is no part of a
// pack, and the same levels however written are the same.
static std::string levelsHash(const std::vector<SourceLevel>& levels)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : levelFileBytes(levels, {}))
        hash = (hash ^ b) * 0x100000001b3ull;
    char name[20];
    // Padded with zeros to 16 digits, as levelsName demands: a hash of 0x1f gives
    // 000000000000001f.
    snprintf(name, sizeof name, "%016llx", (unsigned long long)hash);
    return name;
}

std::string packHiscoreFile(const std::vector<SourceLevel>& levels)
{
    return "hiscores-" + levelsHash(levels) + ".dat";
}

// Empty stands for the game's own levels, in recordings too.
std::string playedLevels()
{
    return pack.empty() ? made.levels : levelsHash(pack);
}

static std::string levelsNamed(const std::string& levels)
{
    return levels.empty() ? "the game's own levels" : "the pack of levels " + levels;
}

// Returns an empty string when the levels match, else the reason, worded to follow a colon in a
// message.
std::string levelsUnlike(const std::string& recorded)
{
    std::string played = playedLevels();
    if (recorded == played)
        return "";
    return "it was recorded on " + levelsNamed(recorded) + ", not on " + levelsNamed(played);
}

// Needs the pack already chosen, since both the comparison and the name given to a recording come
// from it. Playback on other levels is refused before that name is passed on.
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
