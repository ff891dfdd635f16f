// Saving the whole game and putting it back: the game goes on from a
// restored snapshot exactly as it went on from the moment it was saved.
#include <gtest/gtest.h>
#include <string>
#include "app/snapshot.h"
#include "headless_fixture.h"
#include "world/world.h"

namespace {

void eraseField(std::string* d, const char* name)
{
    size_t at = d->find(name);
    ASSERT_NE(at, std::string::npos) << name;
    d->erase(at, d->find(',', at) + 1 - at);
}

// The dump without what the snapshot does not hold: what the backend holds
// (its clock, the pointer's count) and the log of sounds already made.
std::string gameDump()
{
    std::string d = runnerDumpJson();
    eraseField(&d, "\"timeMs\":");
    eraseField(&d, "\"cursorCount\":");
    return d.substr(0, d.find("\"sounds\":"));
}

// A game in play with a bomb burning and the monsters on their way.
void busyGame(int level)
{
    startFresh();
    run("activate 1");
    run("start " + std::to_string(level));
    runFrames(3);
    run(keyLine("hold", VK_DOWN));
    runFrames(7);
    run(keyLine("release", VK_DOWN));
    run(keyLine("key", VK_SPACE));
    runFrames(30);
}

}  // namespace

// The frames after a restore are the frames after the save: the monsters'
// choices (the random generator), the fuse, the flames and the hearts go on
// as they did, deaths and kills included.
TEST(Snapshot, TheGameGoesOnAsItDidFromTheSave)
{
    busyGame(9);
    GameSnapshot saved;
    saveGame(&saved);
    std::string atSave = gameDump();
    runFrames(300);
    std::string first = gameDump();
    ASSERT_NE(first, atSave);

    restoreGame(saved);
    EXPECT_EQ(gameDump(), atSave);
    runFrames(300);
    EXPECT_EQ(gameDump(), first);
}

// Restored over a world whose lists are longer or shorter than the saved
// ones: records reused, added and freed, each list in its own order.
TEST(Snapshot, RestoresOverListsOfAnyLength)
{
    struct Case { int savedLevel, overLevel; };
    const Case cases[] = {{0, 49}, {49, 0}, {20, 20}};
    for (const Case& c : cases) {
        busyGame(c.savedLevel);
        GameSnapshot saved;
        saveGame(&saved);
        std::string atSave = gameDump();
        run("start " + std::to_string(c.overLevel));
        runFrames(45);
        restoreGame(saved);
        EXPECT_EQ(gameDump(), atSave) << "level " << c.savedLevel << " over " << c.overLevel;
    }
}
