// The shipped levels, read back through the game's own loader, and the level
// compiler's refusal of levels that could not be played.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "core/levelrules.h"
#include "core/levelsource.h"
#include "level_fixture.h"
#include "world/levelfile.h"

namespace {

const std::string dataFile = QUENZAR_DATA_DIR "/data.dat";
const std::string levelDir = QUENZAR_SOURCE_DIR "/levels";
const std::string mklevels = QUENZAR_BUILD_DIR "/tools/mklevels";
const std::string spriteFile = QUENZAR_BUILD_DIR "/generated/sprites.bin";

// A file that cannot be opened comes back as an empty vector, so the callers check the size before
// they index.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Needs four readable bytes at p. Each is widened to unsigned before the shift, since a byte of
// 128 or more moved up by 24 would not fit a signed int.
int32_t le32(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

bool onGrid(int c, int r) { return c >= 0 && c < MAP_COLUMNS && r >= 0 && r < MAP_ROWS; }

// Steps from (c, r) to every cell, walking cells whose tile passes `walk`; -1 where none leads.
template <typename Walk>
void distances(const LevelRecord& level, int c, int r, Walk walk, int dist[MAP_ROWS][MAP_COLUMNS])
{
    for (int y = 0; y < MAP_ROWS; y++)
        for (int x = 0; x < MAP_COLUMNS; x++)
            dist[y][x] = -1;
    // A breadth-first search with a vector as its queue: entries stay in place and i moves along
    // them. A cell gets its distance when it is queued, so it is queued once and by a shortest
    // way.
    std::vector<std::pair<int, int>> queue = {{c, r}};
    // The starting cell is not put to `walk`, so a search may begin on a tile it could not step
    // onto.
    dist[r][c] = 0;
    for (size_t i = 0; i < queue.size(); i++) {
        // Copies the pair: the push_back below can move the vector's storage and would leave a
        // reference dangling.
        auto [x, y] = queue[i];
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& s : d) {
            int nx = x + s[0], ny = y + s[1];
            // The grid test must come first, as it guards the two lookups after it.
            if (onGrid(nx, ny) && dist[ny][nx] < 0 && walk(level.grid[ny][nx])) {
                dist[ny][nx] = dist[y][x] + 1;
                queue.push_back({nx, ny});
            }
        }
    }
}

class ShippedLevels : public ::testing::Test {
protected:
    // Loads the level file once for all tests of the suite, which therefore only read the tables.
    // A test outside the suite that changes them has to load this file again, as the compiler's
    // test does.
    static void SetUpTestSuite()
    {
        clearLevelTables();
        loaded = loadLevelFile(dataFile.c_str());
    }
    static int loaded;
};
int ShippedLevels::loaded = 0;

TEST_F(ShippedLevels, FileHasHeaderSpritesAndFiftyWholeRecords)
{
    ASSERT_EQ(loaded, 1) << dataFile;
    std::vector<uint8_t> bytes = readBytes(dataFile);
    ASSERT_GE(bytes.size(), 35u);
    // The length stands at offset 31, behind the 30 bytes and the single byte at offset 30.
    int32_t blockLength = le32(&bytes[31]);
    EXPECT_GE(blockLength, 0);
    // An exact size, since the loader also accepts short files: a cut record would load without
    // complaint, and so only shows here.
    EXPECT_EQ(bytes.size(), (size_t)(35 + blockLength + SPRITE_TABLE_BYTES + LEVEL_COUNT * LEVEL_RECORD_BYTES));
    // The sprite table is the atlas tool's, byte for byte.
    std::vector<uint8_t> sprites = readBytes(spriteFile);
    ASSERT_EQ(sprites.size(), (size_t)SPRITE_TABLE_BYTES);
    EXPECT_EQ(0, memcmp(sprites.data(), &bytes[35 + blockLength], SPRITE_TABLE_BYTES));
}

TEST_F(ShippedLevels, CodesAreScrambledTerminatedAndUnique)
{
    std::vector<uint8_t> bytes = readBytes(dataFile);
    ASSERT_GE(bytes.size(), 35u);
    // The byte at offset 30 is combined by XOR with each character of a code; applying it again
    // gives the character back.
    uint8_t key = bytes[30];
    std::set<std::string> codes;
    for (int k = 0; k < LEVEL_COUNT; k++) {
        const LevelRecord& level = levelTable[k];
        // The end is looked for in the stored bytes, so the terminator itself is not scrambled. A
        // character equal to the key would be stored as 0 and end its code early.
        const void* nul = memchr(level.code, 0, sizeof level.code);
        ASSERT_NE(nul, nullptr) << "level " << k + 1;
        std::string code;
        for (const char* p = level.code; p != nul; p++)
            code += (char)((uint8_t)*p ^ key);
        ASSERT_FALSE(code.empty()) << "level " << k + 1;
        for (char c : code)
            EXPECT_TRUE(c >= 32 && c < 127) << "level " << k + 1 << " code " << code;
        // insert reports false in `second` when the set already holds the code.
        EXPECT_TRUE(codes.insert(code).second) << "level " << k + 1 << " repeats code " << code;
        EXPECT_NE(memchr(level.text, 0, sizeof level.text), nullptr) << "level " << k + 1;
    }
}

TEST_F(ShippedLevels, EveryLevelIsPlayableAndFair)
{
    ASSERT_EQ(loaded, 1);
    for (int k = 0; k < LEVEL_COUNT; k++) {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        const LevelRecord& level = levelTable[k];
        for (int r = 0; r < MAP_ROWS; r++)
            for (int c = 0; c < MAP_COLUMNS; c++) {
                int32_t t = level.grid[r][c];
                EXPECT_TRUE(t == 0 || t == 1 || t == 2 || t == 112 || t == 113) << t << " at " << c << "," << r;
            }
        // The bounds are ASSERTs because the count limits the loops over the object array below.
        ASSERT_GE(level.objectCount, 1);
        ASSERT_LE(level.objectCount, MAX_LEVEL_OBJECTS);
        int players = 0, monsters = 0, exits = 0, pc = -1, pr = -1;
        for (int i = 0; i < level.objectCount; i++) {
            const LevelObject& o = level.objects[i];
            ASSERT_TRUE(onGrid(o.column, o.row)) << "object " << i;
            EXPECT_TRUE(o.kind >= 1 && o.kind <= 7) << "object " << i;
            // Tile 1 is a solid wall and 2 a breakable one, under which an object lies hidden. The
            // player and the monsters, kinds 1 and 2, cannot be hidden and need tile 0.
            int32_t tile = level.grid[o.row][o.column];
            EXPECT_TRUE(tile == 0 || tile == 2) << "object " << i << " in a solid wall";
            if (o.kind == 1 || o.kind == 2) {
                EXPECT_EQ(tile, 0) << "object " << i << " must stand on floor";
            }
            players += o.kind == 1;
            monsters += o.kind == 2;
            exits += o.kind == 6;
            if (o.kind == 1) {
                pc = o.column;
                pr = o.row;
            }
        }
        // Stops the test without exactly one player: pc and pr would still be -1 with none, and
        // the searches below index the grid with them.
        ASSERT_EQ(players, 1);
        EXPECT_GE(monsters, 1);
        EXPECT_EQ(exits, 1);

        // First bomb: some cell off its cross, over floor, within 5 steps.
        int floorDist[MAP_ROWS][MAP_COLUMNS];
        // Only floor can be walked here, as no wall has been opened before the first bomb.
        distances(level, pc, pr, [](int32_t t) { return t == 0; }, floorDist);
        bool escape = false;
        for (int r = 0; r < MAP_ROWS; r++)
            for (int c = 0; c < MAP_COLUMNS; c++) {
                // The cross is the start and one cell to each side. From a start at 0,0 it covers
                // 0,0, 1,0 and 0,1; floor at 2,0, two steps away, is an escape.
                bool inCross = (r == pr && abs(c - pc) <= 1) || (c == pc && abs(r - pr) <= 1);
                if (floorDist[r][c] >= 0 && floorDist[r][c] <= 5 && !inCross)
                    escape = true;
            }
        EXPECT_TRUE(escape) << "no way out of the first bomb from " << pc << "," << pr;

        int reach[MAP_ROWS][MAP_COLUMNS];
        // Breakable walls count as passable here because bombs open them, so -1 means that solid
        // walls cut the cell off.
        distances(level, pc, pr, [](int32_t t) { return t == 0 || t == 2; }, reach);
        for (int i = 0; i < level.objectCount; i++) {
            const LevelObject& o = level.objects[i];
            EXPECT_GE(reach[o.row][o.column], 0) << "object " << i << " (kind " << o.kind << ") walled off";
            if (o.kind == 2) {
                // Distance in columns plus rows, walls ignored: two columns and one row away is 3
                // and refused.
                EXPECT_GT(abs(o.column - pc) + abs(o.row - pr), 3) << "monster " << i << " starts too close";
                bool free = false;
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& s : d)
                    if (onGrid(o.column + s[0], o.row + s[1]) && level.grid[o.row + s[1]][o.column + s[0]] == 0)
                        free = true;
                EXPECT_TRUE(free) << "monster " << i << " is walled in";
                // It must not reach the start while the new player's 50-frame shield lasts.
                int walk = floorDist[o.row][o.column];
                // A cell is 40 units and a monster is taken to cover 5 a frame, so 50 frames cover
                // 250. Six cells are 240 and fail, seven are 280 and pass; a negative walk means
                // no open floor leads to the player.
                EXPECT_TRUE(walk < 0 || walk * 40 > 50 * 5) << "monster " << i << " walks to the start in " << walk;
            }
        }
    }
}

TEST_F(ShippedLevels, DifficultyRisesAndLivesAreRare)
{
    // Takes the level's index from 0 and the object kind: 2 for monsters, 7 for extra lives.
    auto count = [](int k, int kind) {
        int n = 0;
        for (int i = 0; i < levelTable[k].objectCount; i++)
            n += levelTable[k].objects[i].kind == kind;
        return n;
    };
    auto walls = [](int k) {
        int n = 0;
        for (auto& row : levelTable[k].grid)
            for (int32_t t : row)
                n += t == 2;
        return n;
    };
    int firstMonsters = 0, lastMonsters = 0, firstWalls = 0, lastWalls = 0, lives = 0;
    // Sums the first ten levels against the last ten, indexes 49 down to 40, so one easier level
    // among the late ones does not fail the test.
    for (int k = 0; k < 10; k++) {
        firstMonsters += count(k, 2);
        lastMonsters += count(LEVEL_COUNT - 1 - k, 2);
        firstWalls += walls(k);
        lastWalls += walls(LEVEL_COUNT - 1 - k);
    }
    for (int k = 0; k < LEVEL_COUNT; k++)
        lives += count(k, 7);
    EXPECT_GT(lastMonsters, 2 * firstMonsters);
    EXPECT_GT(lastWalls, firstWalls);
    EXPECT_LE(count(0, 2), count(LEVEL_COUNT - 1, 2));
    EXPECT_GE(lives, 1);
    // One level in five at most: 10 lives over the 50 levels.
    EXPECT_LE(lives, LEVEL_COUNT / 5);
}

// --- the compiler ----------------------------------------------------------

// Writes a level directory whose level 1 is `first` and levels 2..50 the
// shipped ones, runs the compiler on it and returns its exit status and output.
int compile(const std::string& first, const std::string& outPath, std::string* messages)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quenzar-levels-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Starts at 2, since the text under test takes the place of 01.txt. The other files keep the
    // set complete.
    for (int k = 2; k <= LEVEL_COUNT; k++) {
        char name[16];
        snprintf(name, sizeof name, "%02d.txt", k);
        std::filesystem::copy_file(std::filesystem::path(levelDir) / name, dir / name);
    }
    std::ofstream(dir / "01.txt") << first;
    std::string log = (dir / "log").string();
    std::string cmd = mklevels + " " + outPath + " " + spriteFile + " " + dir.string() + " 2>" + log;
    // The raw result of system, not an exit code; the callers only compare it with 0.
    int status = system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    *messages = ss.str();
    // The log lies in this folder, so it is read before the folder goes. The output file is
    // outside it and left to the caller.
    std::filesystem::remove_all(dir);
    return status;
}

TEST(LevelCompiler, PacksGridObjectsAndHiddenItems)
{
    std::string out = (std::filesystem::temp_directory_path() / ("quenzar-good-" + std::to_string(getpid()) + ".dat")).string();
    std::string messages;
    ASSERT_EQ(compile(goodLevel, out, &messages), 0) << messages;
    clearLevelTables();
    ASSERT_EQ(loadLevelFile(out.c_str()), 1);
    const LevelRecord& level = levelTable[0];
    EXPECT_EQ(level.grid[0][3], 2);
    EXPECT_EQ(level.grid[1][1], 1);
    EXPECT_EQ(level.grid[10][14], 2) << "the exit lies under a breakable wall";
    EXPECT_EQ(level.grid[6][11], 0) << "a visible bonus lies on floor";
    // Exactly six, which also guards the loop below. Each row of `want` is column, row and kind;
    // the player leads even where another object would come earlier in reading order.
    ASSERT_EQ(level.objectCount, 6);
    // The player first, then reading order.
    const int want[6][3] = {{0, 0, 1}, {14, 0, 2}, {5, 2, 3}, {11, 6, 4}, {0, 10, 2}, {14, 10, 6}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(level.objects[i].column, want[i][0]) << i;
        EXPECT_EQ(level.objects[i].row, want[i][1]) << i;
        EXPECT_EQ(level.objects[i].kind, want[i][2]) << i;
    }
    // Each shipped level has a player, and the compiler puts it first, so kind 1 here shows that
    // the second record starts where it should.
    EXPECT_EQ(levelTable[1].objects[0].kind, 1) << "level 2 still follows";

    // Same sources, same bytes.
    std::string again = out + "2";
    // Compiles the same text a second time into another file: the output must depend on nothing
    // but the sources.
    ASSERT_EQ(compile(goodLevel, again, &messages), 0);
    EXPECT_EQ(readBytes(out), readBytes(again));
    std::filesystem::remove(out);
    std::filesystem::remove(again);
    // Puts the shipped levels back, because the suite above loads them only once and may have
    // tests still to run.
    clearLevelTables();
    loadLevelFile(dataFile.c_str());
}

// The rules themselves are held by the packs' test, through the same code;
// here, that the build's tool refuses with the place of the fault in its file.
TEST(LevelCompiler, RefusesLevelsThatCannotBePlayed)
{
    struct Case {
        const char* what;
        std::string level;
        // Starts at the slash because the folder's name changes with the process, and ends in the
        // newline so that the whole message has to match.
        const char* message;
    };
    const std::string good = goodLevel;
    const Case cases[] = {
        {"no exit", withGrid(good, 10, "M.............+"), "/01.txt:4:1: level 1 has no exit\n"},
        {"code of another level", "code: BRICK\n" + good.substr(good.find('\n') + 1),
         "/02.txt:2:7: level 2 has the code BRICK of level 1\n"},
        {"two levels in one file", good + good, "/01.txt:15:1: level 1 has text after its 11 grid rows\n"},
    };
    std::string out = (std::filesystem::temp_directory_path() / ("quenzar-bad-" + std::to_string(getpid()) + ".dat")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string messages;
        EXPECT_NE(compile(c.level, out, &messages), 0);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_FALSE(std::filesystem::exists(out)) << "a refused build leaves no level file";
    }
}

// A fault about an object is on its cell, one about the whole level on
// none, though both name a place in the file: the page's level editor
// marks the cells of the first kind alone.
TEST(LevelRules, AFaultOfAnObjectIsOnItsCell)
{
    const std::string good = goodLevel;
    const struct {
        const char* what;
        std::string level;
        int line, column;
        bool onCell;
    } cases[] = {
        {"no exit", withGrid(good, 10, "M.............+"), 4, 1, false},
        {"no player", withGrid(good, 0, "...+..........M"), 4, 1, false},
        {"monster at the door", withGrid(good, 2, ".M.+.f........."), 6, 2, true},
        {"two players", withGrid(good, 4, "......P........"), 8, 7, true},
        {"a monster at the start's corner", withGrid(good, 1, "M#.#.#.#.#.#.#."), 5, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SourceLevel> levels;
        std::vector<LevelFault> faults;
        parseLevels(c.level, 1, 1, &levels, &faults);
        // The text must parse without a fault, so that those examined below come from checkLevels,
        // which gets the same vector.
        ASSERT_TRUE(faults.empty()) << faults[0].text;
        checkLevels(levels, &faults);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults[0].line, c.line);
        EXPECT_EQ(faults[0].column, c.column);
        // One broken level can give several faults; all of them must be of the expected kind, not
        // just the first.
        for (const LevelFault& f : faults)
            EXPECT_EQ(f.onCell, c.onCell) << f.text;
    }
}

}  // namespace
