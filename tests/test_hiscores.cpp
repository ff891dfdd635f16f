// The high-score table: its file, qualification and insertion, name entry
// and a save that never leaves a torn file.
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <string>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "core/pointer.h"
#include "headless_fixture.h"
#include "scratch_folder.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/nameentry.h"
#include "world/world.h"

typedef std::vector<uint8_t> Bytes;

// Every test runs a fresh game in a directory of its own.
class Hiscores : public InScratchFolder {
protected:
    void SetUp() override
    {
        InScratchFolder::SetUp();
        startFresh();
    }
};

static void writeFile(const char* path, const Bytes& bytes)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

static Bytes readFile(const char* path)
{
    Bytes b;
    FILE* f = fopen(path, "rb");
    if (!f)
        return b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

// One record as it lies in the file: 20 name bytes, then the score.
static Bytes record(const char* name20, size_t nameLen, uint32_t score)
{
    Bytes r(24, 0);
    memcpy(r.data(), name20, nameLen);
    for (int i = 0; i < 4; i++)
        r[20 + i] = (uint8_t)(score >> (8 * i));
    return r;
}

static void setRow(int k, const char* name, uint32_t score)
{
    memset(hiscoreTable[k].name, 0, sizeof hiscoreTable[k].name);
    strcpy(hiscoreTable[k].name, name);
    hiscoreTable[k].score = score;
}

TEST_F(Hiscores, SavedFileIsTenRecordsOfNameAndLittleEndianScore)
{
    setRow(0, "BOB", 4000000000u);
    setRow(1, "ABCDEFGHIJKLMNOPQRST", 0x01020304);
    setRow(2, "", 5);
    hiscoreRow = 1;
    saveHiscores();
    Bytes want;
    for (const Bytes& r : {record("BOB", 3, 4000000000u), record("ABCDEFGHIJKLMNOPQRST", 20, 0x01020304),
                           record("", 0, 5)})
        want.insert(want.end(), r.begin(), r.end());
    for (int k = 3; k < 10; k++) {
        Bytes r = record("", 0, 0);
        want.insert(want.end(), r.begin(), r.end());
    }
    EXPECT_EQ(readFile("hiscores.dat"), want);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find("hiscores.dat.new"), std::string::npos) << "left beside it: " << e.path();
}

TEST_F(Hiscores, LoadPadsShortNamesToEightAndIgnoresBytesAfterTheEnd)
{
    struct Row {
        const char* bytes;
        size_t length;
        uint32_t score;
        const char* name;  // as loaded
    };
    const Row rows[10] = {
        {"ABCDEFGHIJKLMNOPQRST", 20, 900, "ABCDEFGHIJKLMNOPQRST"},  // no terminator
        {"AL\0XYZXYZXYZ", 12, 0x80000001u, "AL      "},             // stale bytes after the end
        {"ABCDEFGH", 8, 7, "ABCDEFGH"},
        {"ABCDEFG", 7, 6, "ABCDEFG "},
        {"", 0, 0, "        "},
        {"NINE CHRS", 9, 5, "NINE CHRS"},
        {" ", 1, 4, "        "},
        {"Z", 1, 3, "Z       "},
        {"", 0, 2, "        "},
        {"LAST", 4, 1, "LAST    "},
    };
    Bytes file;
    for (const Row& r : rows) {
        Bytes rec = record(r.bytes, r.length, r.score);
        file.insert(file.end(), rec.begin(), rec.end());
    }
    file.insert(file.end(), {0xEE, 0xEE, 0xEE});  // beyond the table: not read
    writeFile("hiscores.dat", file);
    loadHiscores();
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(std::string(hiscoreTable[k].name), rows[k].name) << "row " << k;
        EXPECT_EQ(hiscoreTable[k].score, rows[k].score) << "row " << k;
    }
}

// What a stored name holds after its terminator is the rest of its
// storage: a load and a save keep it byte for byte, padding aside, and it
// moves down the table with its row. The view and the dump show the name
// only, as if those bytes were zero.
TEST_F(Hiscores, BytesAfterANamesEndSurviveALoadAndASave)
{
    struct Row {
        const char* bytes;  // 20 name bytes as stored
        const char* saved;  // the same 20 after a load and a save
        const char* name;   // as loaded
    };
    const Row rows[10] = {
        {"ABCDEFGHI\000JUNKJUNKJU",
         "ABCDEFGHI\000JUNKJUNKJU", "ABCDEFGHI"},
        {"ABCDEFGH\000STALESTALE!",
         "ABCDEFGH\000STALESTALE!", "ABCDEFGH"},
        {"AL\000XYZXYZXYZXYZXYZX\000",
         "AL      \000XYZXYZXYZX\000", "AL      "},
        {"\000QQQQQQQQQRSTUVWXYZ\000",
         "        \000QRSTUVWXYZ\000", "        "},
        {"ABCDEFG\000\001\002\003\004\005\006\007\010\011\012\013\014",
         "ABCDEFG \000\002\003\004\005\006\007\010\011\012\013\014", "ABCDEFG "},
        {"TWENTY CHARACTERS XY",
         "TWENTY CHARACTERS XY", "TWENTY CHARACTERS XY"},
        {"NINE CHRS\000\377\376\375\374\373\372\371\370\367\366",
         "NINE CHRS\000\377\376\375\374\373\372\371\370\367\366", "NINE CHRS"},
        {"Z\000\000\000\000\000\000\000\000ENDBYTES\000\000\000",
         "Z       \000ENDBYTES\000\000\000", "Z       "},
        {"\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000",
         "        \000\000\000\000\000\000\000\000\000\000\000\000", "        "},
        {"LAST\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000T",
         "LAST    \000\000\000\000\000\000\000\000\000\000\000T", "LAST    "},
    };
    auto fileOf = [&](bool saved) {
        Bytes file;
        for (int k = 0; k < 10; k++) {
            Bytes rec = record(saved ? rows[k].saved : rows[k].bytes, 20, (uint32_t)(100 - k));
            file.insert(file.end(), rec.begin(), rec.end());
        }
        return file;
    };
    writeFile("hiscores.dat", fileOf(false));
    loadHiscores();
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(std::string(hiscoreTable[k].name), rows[k].name) << "row " << k;
    std::string dump = runnerDumpJson();
    EXPECT_NE(dump.find("\"hiscores\":[{\"name\":\"ABCDEFGHI\",\"score\":100},{\"name\":\"ABCDEFGH\",\"score\":99},"
                        "{\"name\":\"AL      \",\"score\":98}"), std::string::npos) << dump;
    Bytes want = fileOf(true);
    Bytes got;

    // A new best score pushes every row down whole: the rows it moved keep
    // their bytes, and the view shows only the names.
    world.score = 1000;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    ASSERT_EQ(session.gameState, STATE_ENTER_NAME);
    routeKey('N');
    routeKey(VK_RETURN);
    got = readFile("hiscores.dat");
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 24), record("N", 1, 1000));
    for (int k = 1; k < 10; k++)
        EXPECT_EQ(Bytes(got.begin() + 24 * k, got.begin() + 24 * k + 24), Bytes(want.begin() + 24 * (k - 1), want.begin() + 24 * k))
            << "row " << k;
}

TEST_F(Hiscores, TwentyCharacterNameComesBackWhole)
{
    setRow(0, "ABCDEFGHIJ0123456789", 77);
    saveHiscores();
    clearHiscores();
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "ABCDEFGHIJ0123456789");
    EXPECT_EQ(hiscoreTable[0].score, 77u);
    EXPECT_STREQ(hiscoreTable[1].name, "        ") << "an empty name comes back as eight spaces";
}

// What the file does not reach keeps its earlier value, still padded.
TEST_F(Hiscores, ShortFileKeepsTheRestOfTheTable)
{
    for (int k = 0; k < 10; k++)
        setRow(k, "OLDNAMEXYZ", 0xAABBCCDD);
    setRow(2, "OLD", 0xAABBCCDD);
    setRow(3, "AB", 0xAABBCCDD);
    Bytes file = record("NEW", 3, 10);
    Bytes r1 = record("NEWER", 5, 20);
    file.insert(file.end(), r1.begin(), r1.end());
    // Row 2: all 20 name bytes and the score's two low bytes.
    Bytes r2 = record("ROW2", 4, 0x1234);
    file.insert(file.end(), r2.begin(), r2.begin() + 22);
    writeFile("hiscores.dat", file);
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "NEW     ");
    EXPECT_EQ(hiscoreTable[1].score, 20u);
    EXPECT_STREQ(hiscoreTable[2].name, "ROW2    ");
    EXPECT_EQ(hiscoreTable[2].score, 0xAABB1234u);
    EXPECT_STREQ(hiscoreTable[3].name, "AB      ");
    EXPECT_EQ(hiscoreTable[3].score, 0xAABBCCDDu);
    EXPECT_STREQ(hiscoreTable[9].name, "OLDNAMEXYZ");

    // A name cut short by the end of the file keeps the old bytes after it.
    setRow(0, "QRSTUVWXYZ", 1);
    writeFile("hiscores.dat", {'A', 'B'});
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "ABSTUVWXYZ");
    EXPECT_EQ(hiscoreTable[0].score, 1u);
}

TEST_F(Hiscores, MissingFileLeavesTheTableAsItWas)
{
    setRow(0, "AB", 5);
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "AB") << "not even padded";
    EXPECT_EQ(hiscoreTable[0].score, 5u);
    clearHiscores();
    loadHiscores();
    for (const HiscoreEntry& e : hiscoreTable) {
        EXPECT_STREQ(e.name, "");
        EXPECT_EQ(e.score, 0u);
    }
}

struct PlaceCase {
    const char* what;
    uint32_t table[10];
    uint32_t final;
    int32_t row;  // -1: does not qualify
    uint32_t after[10];
};

TEST_F(Hiscores, QualificationAndPlace)
{
    const PlaceCase cases[] = {
        {"first run: all zero, zero qualifies",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"tie with row 9, below row 8",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 10, 9, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"tie with row 3, below row 2",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 70, 3, {100, 90, 80, 70, 70, 60, 50, 40, 30, 20}},
        {"above all",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 500, 0, {500, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
        {"equal to several goes above them all",
         {100, 50, 50, 50, 10, 10, 10, 10, 10, 10}, 50, 1, {100, 50, 50, 50, 50, 10, 10, 10, 10, 10}},
        {"below row 9",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 9, -1, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"unsigned: the top bit set is a high score",
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 0x80000000u, 0,
         {0x80000000u, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
    };
    for (const PlaceCase& c : cases) {
        startFresh();
        for (int k = 0; k < 10; k++)
            setRow(k, ("ROW" + std::to_string(k)).c_str(), c.table[k]);
        strcpy(textEntry, "LEFTOVER");
        world.score = c.final;
        session.gameState = STATE_GAME_OVER;
        int cursorBefore = pointerCount();
        routeKey(VK_SPACE);
        if (c.row < 0) {
            EXPECT_EQ(session.gameState, STATE_MAIN_MENU) << c.what;
            EXPECT_EQ(pointerCount(), cursorBefore + 1) << c.what;
        } else {
            EXPECT_EQ(session.gameState, STATE_ENTER_NAME) << c.what;
            EXPECT_EQ(hiscoreRow, c.row) << c.what;
            EXPECT_STREQ(hiscoreTable[c.row].name, "") << c.what;
            EXPECT_STREQ(textEntry, "") << c.what;
            EXPECT_EQ(pointerCount(), cursorBefore) << c.what << ": the pointer stays hidden";
        }
        for (int k = 0; k < 10; k++) {
            EXPECT_EQ(hiscoreTable[k].score, c.after[k]) << c.what << ", row " << k;
            // The names travel with their scores.
            int from = c.row < 0 || k < c.row ? k : k - 1;
            if (k == c.row)
                continue;
            EXPECT_EQ(std::string(hiscoreTable[k].name), "ROW" + std::to_string(from)) << c.what;
        }
    }
}

TEST_F(Hiscores, GameEndAnswersSpaceOrEnterOnly)
{
    for (int32_t state : {STATE_GAME_WON, STATE_GAME_OVER}) {
        for (int32_t key : {VK_SPACE, VK_RETURN}) {
            clearHiscores();
            world.score = 3;
            session.gameState = state;
            for (int32_t other : {VK_ESCAPE, (int32_t)'A', VK_UP, VK_BACK})
                routeKey(other);
            EXPECT_EQ(session.gameState, state);
            routeKey(key);
            EXPECT_EQ(session.gameState, STATE_ENTER_NAME);
            EXPECT_EQ(hiscoreRow, 0);
            EXPECT_EQ(hiscoreTable[0].score, 3u);
        }
    }
}

// The typed name grows in its row; only Enter commits it.
TEST_F(Hiscores, NameEntryTypesIntoTheRowAndEnterCommits)
{
    for (int k = 0; k < 10; k++)
        setRow(k, "X", 100 - 10 * k);
    world.score = 75;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_RETURN);
    ASSERT_EQ(hiscoreRow, 3);
    const struct {
        int32_t key;
        const char* row;
    } steps[] = {{'A', "A"}, {'N', "AN"}, {VK_SPACE, "AN "}, {'7', "AN 7"}, {VK_BACK, "AN "},
                 {VK_ESCAPE, "AN "}, {'Q', "AN Q"}};
    for (const auto& s : steps) {
        routeKey(s.key);
        EXPECT_STREQ(hiscoreTable[3].name, s.row);
        EXPECT_STREQ(hiscoreTable[2].name, "X");
        EXPECT_STREQ(hiscoreTable[4].name, "X");
        EXPECT_EQ(session.gameState, STATE_ENTER_NAME);
    }
    EXPECT_FALSE(std::filesystem::exists("hiscores.dat")) << "nothing saved before Enter";
    int cursorBefore = pointerCount();
    routeKey(VK_RETURN);
    EXPECT_EQ(session.gameState, STATE_HISCORES);
    EXPECT_STREQ(textEntry, "");
    EXPECT_EQ(pointerCount(), cursorBefore + 1);
    Bytes file = readFile("hiscores.dat");
    ASSERT_EQ(file.size(), 240u);
    Bytes want = record("AN Q", 4, 75);
    EXPECT_EQ(Bytes(file.begin() + 72, file.begin() + 96), want);
}

TEST_F(Hiscores, EnterAtOnceCommitsAnEmptyName)
{
    world.score = 0;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    routeKey(VK_RETURN);
    Bytes file = readFile("hiscores.dat");
    ASSERT_EQ(file.size(), 240u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 24), record("", 0, 0));
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "        ");
}

// Through the routers: a click on Return types a space, F12 quits unsaved.
TEST_F(Hiscores, F12DuringNameEntryQuitsWithoutSaving)
{
    Bytes old = record("KEEP", 4, 9);
    old.resize(240, 0);
    writeFile("hiscores.dat", old);
    loadHiscores();
    runFrames(1);
    world.score = 50;
    session.gameState = STATE_GAME_OVER;
    run(keyLine("key", VK_SPACE));
    run(keyLine("key", VK_A));
    run("click 300 450");
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_ENTER_NAME);
    EXPECT_STREQ(hiscoreTable[0].name, "A ");
    run(keyLine("key", VK_F12));
    runFrames(1);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(readFile("hiscores.dat"), old);
}

// The old file is written over from its start and never shortened: what
// it held after the ten records is still there after them.
TEST_F(Hiscores, SaveKeepsTheOldFilesBytesAfterTheTable)
{
    Bytes old(300);
    for (size_t i = HISCORE_FILE_BYTES; i < old.size(); i++)
        old[i] = (uint8_t)(i * 7 + 1);
    writeFile("hiscores.dat", old);
    setRow(0, "NEW", 1);
    saveHiscores();
    Bytes now = readFile("hiscores.dat");
    ASSERT_EQ(now.size(), 300u);
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 24), record("NEW", 3, 1));
    EXPECT_EQ(Bytes(now.begin() + 240, now.end()), Bytes(old.begin() + 240, old.end()));

    writeFile("hiscores.dat", Bytes(100, 0x55));
    saveHiscores();
    EXPECT_EQ(readFile("hiscores.dat").size(), 240u);
}

// When the new file cannot be made, the old one stays exactly as it was and
// the table stays in memory.
TEST_F(Hiscores, FailedSaveLeavesTheOldFileWhole)
{
    Bytes old = record("OLD", 3, 42);
    old.resize(250, 0x11);
    writeFile("hiscores.dat", old);
    ASSERT_EQ(mkdir("hiscores.dat.lock", 0755), 0);
    setRow(0, "NEW", 100);
    testing::internal::CaptureStderr();
    saveHiscores();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("quenzar: the table of scores was not saved to hiscores.dat: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(readFile("hiscores.dat"), old);
    EXPECT_STREQ(hiscoreTable[0].name, "NEW");
    EXPECT_TRUE(std::filesystem::is_directory("hiscores.dat.lock"));

    // A table file that is really a directory cannot be replaced either.
    ASSERT_EQ(rmdir("hiscores.dat.lock"), 0);
    ASSERT_EQ(remove("hiscores.dat"), 0);
    ASSERT_EQ(mkdir("hiscores.dat", 0755), 0);
    saveHiscores();
    EXPECT_TRUE(std::filesystem::is_directory("hiscores.dat"));
    EXPECT_FALSE(std::filesystem::exists("hiscores.dat.new")) << "the half-made file is cleared away";
    loadHiscores();
    EXPECT_STREQ(hiscoreTable[0].name, "NEW") << "an unreadable table file changes nothing";
}

// A new table takes the mask's bits, but never so many that its owner
// could not read it back.
TEST_F(Hiscores, ANewTableIsAlwaysItsOwnersToReadAndWrite)
{
    struct Case { mode_t mask, want; };
    const Case cases[] = {
        {022, 0644},
        {077, 0600},
        {0777, 0600},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(remove("hiscores.dat") == 0 || errno == ENOENT);
        mode_t old = umask(c.mask);
        setRow(0, "NEW", 100);
        saveHiscores();
        umask(old);
        struct stat st;
        ASSERT_EQ(stat("hiscores.dat", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.want) << "mask " << std::oct << c.mask;
    }
}

static bool isLink(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

static Bytes tableOf(const char* name, uint32_t score)
{
    Bytes b = record(name, strlen(name), score);
    b.resize(HISCORE_FILE_BYTES, 0);
    return b;
}

// The table after NEW 2 went into tableOf("OLD", 1): OLD moved down, and
// every row the save read back padded as a load pads it.
static Bytes mergedNewOverOld()
{
    Bytes b = record("NEW", 3, 2);
    Bytes old = record("OLD     ", 8, 1);
    b.insert(b.end(), old.begin(), old.end());
    while (b.size() < (size_t)HISCORE_FILE_BYTES) {
        Bytes empty = record("        ", 8, 0);
        b.insert(b.end(), empty.begin(), empty.end());
    }
    return b;
}

// Whatever lies beside the table under the names a save uses is never
// written through: a link to another file or to where a file could be
// made, a second name of another file, the leftovers of saves cut short.
TEST_F(Hiscores, SaveNeverWritesThroughAPlantedFile)
{
    const Bytes victim = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
    struct Case {
        const char* what;
        const char* planted;
        void (*plant)(const char* name);
        bool saved;
    };
    const Case cases[] = {
        {"the lock, a link to another file", "hiscores.dat.lock", [](const char* n) { ASSERT_EQ(symlink("victim.txt", n), 0); }, false},
        {"the lock, a link to a missing file", "hiscores.dat.lock", [](const char* n) { ASSERT_EQ(symlink("made.txt", n), 0); }, false},
        {"the lock, a hard link to another file", "hiscores.dat.lock", [](const char* n) { ASSERT_EQ(link("victim.txt", n), 0); }, true},
        {"a leftover new file", "hiscores.dat.new-Ab3xZ9", [](const char* n) { writeFile(n, Bytes(500, 0x77)); }, true},
        {"a leftover link", "hiscores.dat.new-q0Q0q0", [](const char* n) { ASSERT_EQ(symlink("victim.txt", n), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("victim.txt", victim);
        writeFile("hiscores.dat", tableOf("OLD", 1));
        c.plant(c.planted);
        setRow(0, "NEW", 2);
        hiscoreRow = 0;
        testing::internal::CaptureStderr();
        saveHiscores();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readFile("victim.txt"), victim);
        EXPECT_FALSE(std::filesystem::exists("made.txt"));
        EXPECT_FALSE(isLink("hiscores.dat"));
        EXPECT_EQ(readFile("hiscores.dat"), c.saved ? mergedNewOverOld() : tableOf("OLD", 1));
        EXPECT_EQ(said.empty(), c.saved) << said;
        if (strstr(c.planted, ".new-")) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.planted))) << "a leftover is cleared away";
        }
        std::filesystem::remove(c.planted);
    }
}

// A table kept behind a link is replaced where it lies, beside itself, and
// the link stays the link it was.
TEST_F(Hiscores, SaveThroughALinkReplacesItsTarget)
{
    ASSERT_EQ(mkdir("store", 0755), 0);
    ASSERT_EQ(mkdir("store/deep", 0755), 0);
    std::string absolute = dir + "/store/abs.dat";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        const char* target;
        bool exists;
    };
    const Case cases[] = {
        {"relative", {{"hiscores.dat", "store/real.dat"}}, "store/real.dat", true},
        {"absolute", {{"hiscores.dat", absolute}}, "store/abs.dat", true},
        {"a chain", {{"hiscores.dat", "store/hop.dat"}, {"store/hop.dat", "deep/end.dat"}}, "store/deep/end.dat", true},
        {"to a missing file", {{"hiscores.dat", "store/absent.dat"}}, "store/absent.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes old = tableOf("OLD", 1);
        old.resize(260, 0x5A);
        if (c.exists)
            writeFile(c.target, old);
        for (const auto& l : c.links)
            ASSERT_EQ(symlink(l.second.c_str(), l.first.c_str()), 0);
        clearHiscores();
        setRow(0, "NEW", 2);
        saveHiscores();
        for (const auto& l : c.links) {
            EXPECT_TRUE(isLink(l.first.c_str())) << l.first;
            EXPECT_EQ(std::filesystem::read_symlink(l.first).string(), l.second);
        }
        Bytes want = c.exists ? mergedNewOverOld() : tableOf("NEW", 2);
        if (c.exists)
            want.insert(want.end(), old.begin() + HISCORE_FILE_BYTES, old.end());
        EXPECT_FALSE(isLink(c.target));
        EXPECT_EQ(readFile(c.target), want);
        EXPECT_EQ(readFile("hiscores.dat"), want);
        for (const char* folder : {".", "store", "store/deep"})
            for (const auto& e : std::filesystem::directory_iterator(folder))
                EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << e.path();
        for (const auto& l : c.links)
            std::filesystem::remove(l.first);
        std::filesystem::remove(c.target);
    }

    // A loop of links leads to no file: nothing is saved, nothing is made.
    ASSERT_EQ(symlink("loop.b", "hiscores.dat"), 0);
    ASSERT_EQ(symlink("hiscores.dat", "loop.b"), 0);
    saveHiscores();
    EXPECT_TRUE(isLink("hiscores.dat"));
    EXPECT_TRUE(isLink("loop.b"));
}

static Bytes tableOfScores(const std::vector<std::pair<std::string, uint32_t>>& rows)
{
    Bytes b;
    for (const auto& r : rows) {
        Bytes rec = record(r.first.c_str(), r.first.size(), r.second);
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

// Another game saved while this one played: this game's save puts its
// entry into the table as the other left it, by the same ranking, and
// keeps the other's bytes (a name's stale bytes, the tail) as they are.
TEST_F(Hiscores, ASaveMergesIntoTheTableAnotherGameSaved)
{
    Bytes start = tableOfScores({{"ROW0    ", 100}, {"ROW1    ", 90}, {"ROW2    ", 80}, {"ROW3    ", 70},
                                 {"ROW4    ", 60}, {"ROW5    ", 50}, {"ROW6    ", 40}, {"ROW7    ", 30},
                                 {"ROW8    ", 20}, {"ROW9    ", 10}});
    writeFile("hiscores.dat", start);
    loadHiscores();
    world.score = 55;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    ASSERT_EQ(hiscoreRow, 5);
    for (int32_t key : {'A', 'A', 'A'})
        routeKey(key);

    // Meanwhile the other game's BBB 65 went in at row 4.
    Bytes other = tableOfScores({{"ROW0    ", 100}, {"ROW1    ", 90}, {"ROW2    ", 80}, {"ROW3    ", 70},
                                 {"BBB     ", 65}, {"ROW4    ", 60}, {"ROW5    ", 50}, {"ROW6    ", 40},
                                 {"ROW7    ", 30}, {"ROW8    ", 20}});
    memcpy(&other[24 * 2 + 9], "\0STALE", 6);
    Bytes tail = {'t', 'a', 'i', 'l', 0, 1, 2};
    other.insert(other.end(), tail.begin(), tail.end());
    writeFile("hiscores.dat", other);

    routeKey(VK_RETURN);
    Bytes want(other.begin(), other.begin() + 24 * 6);
    Bytes mine = record("AAA", 3, 55);
    want.insert(want.end(), mine.begin(), mine.end());
    want.insert(want.end(), other.begin() + 24 * 6, other.begin() + 24 * 9);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(readFile("hiscores.dat"), want);
    EXPECT_EQ(hiscoreRow, 6);
    EXPECT_STREQ(hiscoreTable[4].name, "BBB     ") << "the table shown is the merged one";
    EXPECT_STREQ(hiscoreTable[6].name, "AAA");
    EXPECT_EQ(hiscoreTable[9].score, 30u);
    EXPECT_EQ(session.gameState, STATE_HISCORES);
}

// When other games have since filled the table with better scores, the
// entry no longer ranks: the file stays as they left it, the view shows
// it, and the player is told in one line.
TEST_F(Hiscores, AnEntryOutrankedMeanwhileIsNotSavedAndSaysSo)
{
    clearHiscores();
    world.score = 5;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    routeKey('A');
    Bytes better;
    for (int k = 0; k < 10; k++) {
        Bytes r = record("BETTER  ", 8, (uint32_t)(100 - k));
        better.insert(better.end(), r.begin(), r.end());
    }
    writeFile("hiscores.dat", better);
    testing::internal::CaptureStderr();
    routeKey(VK_RETURN);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("hiscores.dat"), better);
    EXPECT_EQ(said, "quenzar: the score 5 was not saved: other games have since filled the table with better ones\n");
    EXPECT_EQ(hiscoreTable[9].score, 91u);
    EXPECT_EQ(session.gameState, STATE_HISCORES);
}

// A save waits while another game holds the table's lock, and then reads
// the table that game left, so neither save is lost and no file of the
// save is made before its turn.
TEST_F(Hiscores, ASaveWaitsForTheLockAndReadsTheTableAfterIt)
{
    writeFile("hiscores.dat", tableOf("OLD", 1));
    int held = open("hiscores.dat.lock", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    clearHiscores();
    setRow(0, "NEW", 2);
    std::thread save(saveHiscores);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readFile("hiscores.dat"), tableOf("OLD", 1));
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << "made before its turn: " << e.path();
    // The other game's save lands, then it lets go.
    writeFile("hiscores.dat", tableOf("OTHER", 3));
    ASSERT_EQ(flock(held, LOCK_UN), 0);
    save.join();
    close(held);
    Bytes want = record("OTHER   ", 8, 3);
    Bytes mine = record("NEW", 3, 2);
    want.resize(24, 0);
    want.insert(want.end(), mine.begin(), mine.end());
    for (int k = 2; k < 10; k++) {
        Bytes empty = record("        ", 8, 0);
        want.insert(want.end(), empty.begin(), empty.end());
    }
    EXPECT_EQ(readFile("hiscores.dat"), want);
}

// Only a regular file is replaced, or a missing one made: a pipe, a folder
// or a socket by the table's name, or behind a link of that name, stays
// what it is, and the save says in one line that nothing was saved.
TEST_F(Hiscores, SaveReplacesOnlyARegularFile)
{
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    struct Case {
        const char* what;
        const char* link;  // where hiscores.dat leads, or null to take the pipe's place itself
        const char* target;
    };
    const Case cases[] = {
        {"a link to a pipe", "pipe", "pipe"},
        {"a link to a folder", "folder", "folder"},
        {"a link to a link to a pipe", "hop", "pipe"},
        {"a pipe by the name", nullptr, "hiscores.dat"},
    };
    ASSERT_EQ(symlink("pipe", "hop"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.link)
            ASSERT_EQ(symlink(c.link, "hiscores.dat"), 0);
        else
            ASSERT_EQ(mkfifo("hiscores.dat", 0644), 0);
        struct stat before;
        ASSERT_EQ(stat(c.target, &before), 0);
        setRow(0, "NEW", 2);
        testing::internal::CaptureStderr();
        saveHiscores();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("not saved"), std::string::npos) << said;
        EXPECT_NE(said.find("is not a regular file"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        struct stat after;
        ASSERT_EQ(stat(c.target, &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(c.link != nullptr, isLink("hiscores.dat"));
        for (const auto& e : std::filesystem::directory_iterator("."))
            EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << e.path();
        std::filesystem::remove("hiscores.dat");
    }
}

// A replaced table keeps its mode, whatever the mask.
TEST_F(Hiscores, AReplacedTableKeepsItsMode)
{
    mode_t old = umask(077);
    setRow(0, "NEW", 2);
    saveHiscores();
    ASSERT_EQ(chmod("hiscores.dat", 0604), 0);
    saveHiscores();
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("hiscores.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A replaced file keeps its mode, but never so few bits that its owner
// could not read it back and write it again.
TEST_F(Hiscores, AReplacedFileIsAlwaysItsOwnersToReadAndWrite)
{
    const struct {
        mode_t before, after;
    } cases[] = {{0604, 0604}, {0, 0600}, {0200, 0600}, {0444, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeFile("kept", {1, 2, 3});
        ASSERT_EQ(chmod("kept", c.before), 0);
        FILE* f = platformBeginReplace("kept");
        ASSERT_NE(f, nullptr) << platformFileError();
        ASSERT_TRUE(platformFinishReplace(f, "kept", true)) << platformFileError();
        struct stat st;
        ASSERT_EQ(stat("kept", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

// A table whose scores are out of order (made by hand, or by another
// program): when no other game saved meanwhile, the save writes exactly
// the table the name entry showed.
TEST_F(Hiscores, ASaveIntoAnOutOfOrderTableWritesTheTableShown)
{
    Bytes start = tableOfScores({{"ROW0    ", 100}, {"ROW1    ", 20}, {"ROW2    ", 90}, {"ROW3    ", 80},
                                 {"ROW4    ", 10}, {"ROW5    ", 70}, {"ROW6    ", 60}, {"ROW7    ", 50},
                                 {"ROW8    ", 40}, {"ROW9    ", 5}});
    writeFile("hiscores.dat", start);
    loadHiscores();
    world.score = 30;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    ASSERT_EQ(hiscoreRow, 1);
    for (int32_t key : {'A', 'B', 'C'})
        routeKey(key);
    Bytes shown;
    for (const HiscoreEntry& e : hiscoreTable) {
        Bytes r = record(e.name, strnlen(e.name, 20), e.score);
        shown.insert(shown.end(), r.begin(), r.end());
    }
    routeKey(VK_RETURN);
    EXPECT_EQ(readFile("hiscores.dat"), shown);
    EXPECT_EQ(hiscoreRow, 1);
    EXPECT_STREQ(hiscoreTable[1].name, "ABC");
}

// A large sparse tail is kept byte for byte, and its holes stay holes: the
// save costs what the tail's data does, not its length.
TEST_F(Hiscores, SaveKeepsASparseTailSparse)
{
    const off_t size = 64 << 20;
    struct Case {
        const char* what;
        std::vector<off_t> marks;  // where the tail holds data
    };
    const Case cases[] = {
        {"data in the middle", {32 << 20}},
        {"data at the very end", {size - 4}},
        {"data right after the table", {HISCORE_FILE_BYTES, 8 << 20}},
        {"all holes", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("hiscores.dat", tableOf("OLD", 1));
        int fd = open("hiscores.dat", O_WRONLY);
        ASSERT_GE(fd, 0);
        for (off_t at : c.marks)
            ASSERT_EQ(pwrite(fd, "MARK", 4, at), 4);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
        setRow(0, "NEW", 2);
        saveHiscores();
        struct stat st;
        ASSERT_EQ(stat("hiscores.dat", &st), 0);
        EXPECT_EQ(st.st_size, size);
        EXPECT_LT((long long)st.st_blocks * 512, 4 << 20) << "the holes were written out";
        fd = open("hiscores.dat", O_RDONLY);
        ASSERT_GE(fd, 0);
        Bytes head(HISCORE_FILE_BYTES);
        ASSERT_EQ(pread(fd, head.data(), head.size(), 0), (ssize_t)head.size());
        EXPECT_EQ(head, mergedNewOverOld());
        for (off_t at : c.marks) {
            char got[5] = {};
            ASSERT_EQ(pread(fd, got, 4, at), 4);
            EXPECT_STREQ(got, "MARK") << at;
        }
        char zeros[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        ASSERT_EQ(pread(fd, zeros, 8, 16 << 20), 8);
        EXPECT_EQ(Bytes(zeros, zeros + 8), Bytes(8, 0));
        close(fd);
    }
}

// A pipe by the table's name is no table: loading and saving go straight
// on, without waiting for something to write into it.
TEST_F(Hiscores, APipeByTheFilesNameIsNoTable)
{
    ASSERT_EQ(mkfifo("hiscores.dat", 0644), 0);
    setRow(0, "KEPT", 12);
    for (void (*step)() : {loadHiscores, saveHiscores}) {
        std::future<void> done = std::async(std::launch::async, step);
        if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ADD_FAILURE() << "stuck on the pipe";
            int w = open("hiscores.dat", O_WRONLY | O_NONBLOCK);  // lets the reader see its end
            if (w >= 0)
                close(w);
        }
        done.wait();
    }
    EXPECT_STREQ(hiscoreTable[0].name, "KEPT");
    EXPECT_EQ(hiscoreTable[0].score, 12u);
}

// Opening the high-score view reads the file again.
TEST_F(Hiscores, HiScoresItemReloadsTheTable)
{
    Bytes file = record("FROMFILE", 8, 321);
    file.resize(240, 0);
    writeFile("hiscores.dat", file);
    setRow(0, "MEMORY", 5);
    session.gameState = STATE_MAIN_MENU;
    menu.mainSel = 1;
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_HISCORES);
    EXPECT_STREQ(hiscoreTable[0].name, "FROMFILE");
    EXPECT_EQ(hiscoreTable[0].score, 321u);
}
