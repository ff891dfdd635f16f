// A name typed with a gamepad alone: the d-pad picks each letter, A types
// it, Start saves, as a player with no keyboard types one.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/input.h"
#include "app/session.h"
#include "headless_fixture.h"
#include "save/scores.h"
#include "scratch_folder.h"
#include "ui/nameentry.h"
#include "world/world.h"

namespace {

// Drives high score name entry by sending key codes to routeKey. SetUp takes a fresh game from
// game over to STATE_ENTER_NAME, and a failed check there keeps the test body from running. The
// tests then compare the table row on show with the text typed so far, and after Start with the
// table loaded from its file.
class PadName : public InScratchFolder {
protected:
    void SetUp() override
    {
        InScratchFolder::SetUp();
        startFresh();
        runFrames(1);
        world.score = 5000;
        session.gameState = STATE_GAME_OVER;
        routeKey(VK_SPACE);
        ASSERT_EQ(session.gameState, STATE_ENTER_NAME);
    }
};

}  // namespace

TEST_F(PadName, TheDpadPicksALetterThatATypes)
{
    struct Case {
        const char* what;
        std::vector<int32_t> presses;
        const char* shown;  // the name's row of the table
        const char* typed;
    };
    // A picked letter shows in the row at once but joins the typed text only when A or Right takes
    // it. The picks form a ring of A to Z, 0 to 9 and space, so 26 presses of Up reach Z and the
    // 27th gives 0.
    const Case cases[] = {
        {"Up picks A", {VK_PAD_UP}, "A", ""},
        {"and A types it", {VK_PAD_UP, VK_PAD_A}, "A", "A"},
        {"Up again is the next letter", {VK_PAD_UP, VK_PAD_UP, VK_PAD_UP, VK_PAD_RIGHT}, "C", "C"},
        {"Down from A goes round to space", {VK_PAD_UP, VK_PAD_DOWN, VK_PAD_A}, " ", " "},
        {"and on down to 9", {VK_PAD_UP, VK_PAD_DOWN, VK_PAD_DOWN}, "9", ""},
        {"Down first picks A", {VK_PAD_DOWN}, "A", ""},
        {"past Z come the digits", std::vector<int32_t>(27, VK_PAD_UP), "0", ""},
        {"Left drops the letter picked", {VK_PAD_UP, VK_PAD_A, VK_PAD_UP, VK_PAD_LEFT}, "A", "A"},
        {"then takes the last typed", {VK_PAD_UP, VK_PAD_A, VK_PAD_UP, VK_PAD_LEFT, VK_PAD_BACK}, "", ""},
        {"A with nothing picked types nothing", {VK_PAD_A}, "", ""},
        {"a key typed drops the letter picked", {VK_PAD_UP, VK_PAD_UP, 'Q'}, "Q", "Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one name entry, so text left by one would begin the next.
        clearTextEntry();
        for (int32_t key : c.presses)
            routeKey(key);
        EXPECT_STREQ(hiscoreTable[hiscoreRow].name, c.shown);
        EXPECT_STREQ(textEntry, c.typed);
        EXPECT_EQ(session.gameState, STATE_ENTER_NAME);
    }
}

TEST_F(PadName, StartSavesTheNameWithTheLetterPicked)
{
    int32_t row = hiscoreRow;
    // B is picked and typed, then A is picked but not typed; Start must save both.
    for (int32_t key : {VK_PAD_UP, VK_PAD_UP, VK_PAD_A, VK_PAD_UP})
        routeKey(key);
    routeKey(VK_PAD_START);
    ASSERT_EQ(session.gameState, STATE_HISCORES);
    loadHiscores();
    std::string name = hiscoreTable[row].name;
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), "BA") << "as the table read back from its file";
}
