// The levels drawn as text in the tests and the level files the game ships
// are one notation: every shipped level, drawn by the test fixture from its
// own text, gives the world the game sets up from the compiled level file.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>
#include "world_fixture.h"
#include "world/levelfile.h"

namespace {

// The 11 grid rows of a level source, or none when it has no grid.
std::vector<std::string> gridRows(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> rows;
    std::string line;
    bool inGrid = false;
    while (std::getline(in, line) && rows.size() < (size_t)MAP_ROWS) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inGrid)
            rows.push_back(line);
        else if (line.find("grid:") != std::string::npos)
            inGrid = true;
    }
    return rows;
}

typedef std::tuple<char, int32_t, int32_t, int32_t> Record;  // list, x, y, kind

// Every record of every list, in no particular order.
std::vector<Record> records()
{
    std::vector<Record> all;
    for (Player* p = world.playerList; p; p = p->next)
        all.push_back({'P', p->x, p->y, p->sprite});
    for (Monster* m = world.monsterList; m; m = m->next)
        all.push_back({'M', m->x, m->y, m->sprite});
    for (Item* it = world.itemList; it; it = it->next)
        all.push_back({'I', it->x, it->y, it->kind});
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

class NotationTest : public WorldTest {};

TEST_F(NotationTest, FixtureDrawsEveryShippedLevelAsTheGameSetsItUp)
{
    ASSERT_EQ(loadLevelFile(QUENZAR_DATA_DIR "/data.dat"), 1);
    for (int k = 0; k < LEVEL_COUNT; k++) {
        char name[16];
        snprintf(name, sizeof name, "/%02d.txt", k + 1);
        SCOPED_TRACE(name);
        std::vector<std::string> rows = gridRows(QUENZAR_SOURCE_DIR "/levels" + std::string(name));
        ASSERT_EQ(rows.size(), (size_t)MAP_ROWS);

        // No lives left, so that the set-up makes the extra lives the fixture always makes.
        resetWorld();
        world.lives = 0;
        setUpLevel(k);
        Map loaded;
        loaded = world.map;
        std::vector<Record> fromFile = records();
        EXPECT_GT(fromFile.size(), 1u);

        resetWorld();
        std::vector<const char*> texts;
        for (const std::string& r : rows)
            texts.push_back(r.c_str());
        drawWorld({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8],
                   texts[9], texts[10]});
        EXPECT_EQ(memcmp(&loaded, &world.map, sizeof world.map), 0) << "the tiles differ";
        EXPECT_EQ(records(), fromFile);
    }
    clearLevelTables();
}
