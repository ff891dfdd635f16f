// The level file: layout, short files and odd counts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "world/levelfile.h"
#include "world/world.h"

namespace {

// Writes low byte first, the order the tests below count on when they patch or cut single bytes.
// The cast to unsigned comes before the shift so that a negative x yields its two's complement
// bytes: -1 becomes FF FF FF FF.
void put32(std::vector<uint8_t>& v, int32_t x)
{
    for (int i = 0; i < 4; i++)
        v.push_back((uint8_t)((uint32_t)x >> (8 * i)));
}

// A level file of `levels` records; record k has grid[0][0] = k + 1, one
// object (column k % 15, row 2, kind 2) and the given object count.
std::vector<uint8_t> levelFile(int blockLength, int levels, int8_t objectCount = 1)
{
    // The header takes 35 bytes: 30 of filler, one byte at offset 30 and the block length at
    // offsets 31 to 34. The tests below patch and cut files by these offsets.
    std::vector<uint8_t> v(30, 'x');
    v.push_back(0x5A);
    put32(v, blockLength);
    for (int i = 0; i < blockLength; i++)
        v.push_back(0xEE);
    // Each entry is four int32 values, 16 bytes. Left and top differ per entry (entry 499 has 499
    // and 998), so a table read from a shifted place shows up at once.
    for (int i = 0; i < SPRITE_COUNT; i++) {
        put32(v, i);
        put32(v, 2 * i);
        put32(v, 40);
        put32(v, 40);
    }
    for (int k = 0; k < levels; k++) {
        // These 60 bytes and the grid's 165 * 4 = 660 put the object table 720 bytes into the
        // record, the offset the cut inside a record relies on.
        for (int i = 0; i < 60; i++)
            v.push_back('c');
        for (int i = 0; i < MAP_ROWS * MAP_COLUMNS; i++)
            put32(v, i == 0 ? k + 1 : 0);
        // All slots are filled whatever the count says, so a count up to the capacity finds real
        // objects.
        for (int i = 0; i < MAX_LEVEL_OBJECTS; i++) {
            put32(v, k % 15);
            put32(v, 2);
            put32(v, 2);
        }
        // The count is one signed byte: -128 is stored as 0x80.
        v.push_back((uint8_t)objectCount);
        put32(v, 7);
    }
    return v;
}

std::string writeTemp(const std::vector<uint8_t>& bytes)
{
    // Tests run side by side in their own processes: one file each.
    std::string path = testing::TempDir() + "levels_" + std::to_string(getpid()) + ".dat";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Clears the tables before it loads, so a zero seen afterwards is an entry the file did not reach
// and not one left by an earlier load.
int load(const std::vector<uint8_t>& bytes)
{
    clearLevelTables();
    return loadLevelFile(writeTemp(bytes).c_str());
}

}  // namespace

TEST(LevelFile, FullFileFillsBothTables)
{
    EXPECT_EQ(load(levelFile(0, 50)), 1);
    EXPECT_EQ(spriteRectTable[0].left, 0);
    EXPECT_EQ(spriteRectTable[499].left, 499);
    EXPECT_EQ(spriteRectTable[499].top, 998);
    EXPECT_EQ(spriteRectTable[499].width, 40);
    for (int k = 0; k < LEVEL_COUNT; k++) {
        EXPECT_EQ(levelTable[k].grid[0][0], k + 1);
        EXPECT_EQ(levelTable[k].objectCount, 1);
        EXPECT_EQ(levelTable[k].objects[0].column, k % 15);
        EXPECT_EQ(levelTable[k].extra, 7);
    }
}

TEST(LevelFile, BlockLengthPlacesTheSpriteTable)
{
    // A block of 17 moves the sprite table from offset 35 to 52. Entry 3 has top 6 only if exactly
    // that many bytes were skipped.
    for (int block : {0, 1, 17}) {
        EXPECT_EQ(load(levelFile(block, 1)), 1) << block;
        EXPECT_EQ(spriteRectTable[3].top, 6) << block;
        EXPECT_EQ(levelTable[0].grid[0][0], 1) << block;
    }
}

TEST(LevelFile, NegativeBlockLengthSkipsNothing)
{
    std::vector<uint8_t> bytes = levelFile(0, 2);
    // Offsets 31 to 34 hold the block length. A reader that stepped one byte back for -1 would
    // misread both tables.
    bytes[31] = bytes[32] = bytes[33] = bytes[34] = 0xFF;  // -1
    EXPECT_EQ(load(bytes), 1);
    EXPECT_EQ(spriteRectTable[3].top, 6);
    EXPECT_EQ(levelTable[1].grid[0][0], 2);
}

TEST(LevelFile, ShortFiles)
{
    const size_t header = 35, sprites = 35 + 8000, record = LEVEL_RECORD_BYTES;
    struct Case {
        size_t length;
        int levelsFilled;  // whole records
    };
    const Case cases[] = {
        {0, 0},
        {10, 0},
        {header, 0},
        {sprites, 0},
        {sprites + 3 * record, 3},
        {sprites + 49 * record, 49},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = levelFile(0, 50);
        // Cuts the full file, so the records before the cut are intact and the levels after it
        // must stay zero.
        bytes.resize(c.length);
        EXPECT_EQ(load(bytes), 1) << c.length;
        for (int k = 0; k < LEVEL_COUNT; k++)
            EXPECT_EQ(levelTable[k].grid[0][0], k < c.levelsFilled ? k + 1 : 0) << c.length << " level " << k;
    }
}

TEST(LevelFile, FileEndingInsideARecordFillsWhatItReaches)
{
    std::vector<uint8_t> bytes = levelFile(0, 3);
    // Level 2 ends two bytes into its object table.
    bytes.resize(35 + 8000 + 2 * LEVEL_RECORD_BYTES + 720 + 2);
    EXPECT_EQ(load(bytes), 1);
    EXPECT_EQ(levelTable[2].grid[0][0], 3);
    // Low byte first, the two bytes are 02 00. Filled up with the zeros already in the table they
    // read as 2, the column of record 2.
    EXPECT_EQ(levelTable[2].objects[0].column, 2) << "the two bytes that arrived";
    EXPECT_EQ(levelTable[2].objects[0].row, 0);
    EXPECT_EQ(levelTable[2].objectCount, 0);
    EXPECT_EQ(levelTable[3].grid[0][0], 0);
}

TEST(LevelFile, SpriteTableCutShortKeepsWhatArrived)
{
    std::vector<uint8_t> bytes = levelFile(0, 1);
    // Ten whole entries of 16 bytes: entry 9 is the last to arrive.
    bytes.resize(35 + 16 * 10);
    EXPECT_EQ(load(bytes), 1);
    EXPECT_EQ(spriteRectTable[9].left, 9);
    EXPECT_EQ(spriteRectTable[10].left, 0);
    EXPECT_EQ(levelTable[0].grid[0][0], 0);
}

TEST(LevelFile, MissingFileChangesNothing)
{
    clearLevelTables();
    // A mark no load has written: if it survives, the failed load neither cleared nor filled the
    // table.
    spriteRectTable[5].left = 123;
    EXPECT_EQ(loadLevelFile("/nonexistent/data.dat"), 0);
    EXPECT_EQ(spriteRectTable[5].left, 123);
}

// A folder opens but every read of it fails: an error, not a short file.
TEST(LevelFile, FolderOrPipeIsNoLevelFile)
{
    std::string pipe = testing::TempDir() + "pipe_" + std::to_string(getpid()) + ".dat";
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {testing::TempDir(), pipe}) {
        clearLevelTables();
        spriteRectTable[5].left = 123;
        EXPECT_EQ(loadLevelFile(path.c_str()), 0) << path << " loads nothing and does not wait";
        EXPECT_EQ(spriteRectTable[5].left, 123);
        EXPECT_EQ(levelTable[0].grid[0][0], 0);
    }
    // mkfifo fails on a name that exists, so a pipe left behind could stop a later run that gets
    // the same process number.
    unlink(pipe.c_str());
}

TEST(LevelSetup, ObjectCountIsSignedAndCapped)
{
    struct Case {
        int8_t count;
        int monsters;
    };
    // Counts above 100 are cut to 100 and negative ones place nothing. Read as unsigned, -128
    // would be 128 and give 100 monsters.
    const Case cases[] = {{0, 0}, {1, 1}, {100, 100}, {120, 100}, {127, 100}, {-128, 0}, {-1, 0}};
    for (const Case& c : cases) {
        load(levelFile(0, 1, c.count));
        resetWorld();
        setUpLevel(0);
        int n = 0;
        // Each object slot in the test file has kind 2, so the length of this list is the number
        // of objects the setup took.
        for (Monster* m = world.monsterList; m; m = m->next)
            n++;
        EXPECT_EQ(n, c.monsters) << (int)c.count;
    }
    resetWorld();
}
