// The recording reader behind --playback: what each pass gives the backend,
// and the files it refuses before a game starts.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "key_lines.h"
#include "platform/playback.h"

namespace {

std::string writeRecording(const std::string& text)
{
    std::string path = testing::TempDir() + "playback_" + std::to_string(getpid()) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

std::vector<PlatformMessage> messagesOfPass()
{
    std::vector<PlatformMessage> got;
    PlatformMessage m;
    while (playbackMessage(&m))
        got.push_back(m);
    return got;
}

}  // namespace

// Pass by pass: the held keys change at the pass's start, its messages come
// in file order and only in that pass, and the clock moves for a frame only,
// by more than any frame period. After the last pass, one close.
TEST(Playback, EachPassGivesItsKeysMessagesAndClock)
{
    std::string error;
    std::string recording = "# quenzar recording 1: replay with quenzar-headless --script\n"
                            "# shown 0123456789abcdef\n"
                            "activate 1\n"
                            "pass\n" +
                            keyLine("hold", VK_RIGHT) + "\n" + keyLine("hold", VK_UP) + "\n" +
                            keyLine("key", VK_SPACE) + "\nmouse 5 6\nclick -1 2147483647\n"
                            "frame\n# shown 1111111111111111\n" +
                            keyLine("release", VK_RIGHT) + "\r\n"
                            "activate 0\nclose\n"
                            "pass\n" +
                            keyLine("key", VK_F12) + "\n";  // a pass cut short never ran
    ASSERT_TRUE(playbackFrom(writeRecording(recording).c_str(), &error))
        << error;
    ASSERT_TRUE(playingBack());
    uint32_t start = playbackTimeMs();

    EXPECT_FALSE(playbackPass());
    EXPECT_EQ(playbackTimeMs(), start) << "a pass without a frame leaves the clock";
    std::vector<PlatformMessage> first = messagesOfPass();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, PMSG_ACTIVATE);
    EXPECT_EQ(first[0].a, 1);
    EXPECT_FALSE(playbackKeyHeld(VK_RIGHT));

    EXPECT_TRUE(playbackPass());
    uint32_t moved = playbackTimeMs() - start;
    EXPECT_GT(moved, 1000u) << "the frame must be due whatever its period";
    EXPECT_TRUE(playbackKeyHeld(VK_RIGHT));
    EXPECT_TRUE(playbackKeyHeld(VK_UP));
    EXPECT_FALSE(playbackKeyHeld(VK_LEFT));
    std::vector<PlatformMessage> second = messagesOfPass();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].kind, PMSG_KEYDOWN);
    EXPECT_EQ(second[0].a, VK_SPACE);
    EXPECT_EQ(second[1].kind, PMSG_MOUSEMOVE);
    EXPECT_EQ(second[1].a, 5);
    EXPECT_EQ(second[1].b, 6);
    EXPECT_EQ(second[2].kind, PMSG_CLICK);
    EXPECT_EQ(second[2].a, -1);
    EXPECT_EQ(second[2].b, 2147483647);

    EXPECT_FALSE(playbackPass());
    EXPECT_EQ(playbackTimeMs() - start, moved);
    EXPECT_FALSE(playbackKeyHeld(VK_RIGHT));
    EXPECT_TRUE(playbackKeyHeld(VK_UP));
    std::vector<PlatformMessage> third = messagesOfPass();
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].kind, PMSG_ACTIVATE);
    EXPECT_EQ(third[0].a, 0);
    EXPECT_EQ(third[1].kind, PMSG_DESTROY);

    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(playbackPass());
        std::vector<PlatformMessage> after = messagesOfPass();
        if (i == 0) {
            ASSERT_EQ(after.size(), 1u) << "the recording over, the window is closed";
            EXPECT_EQ(after[0].kind, PMSG_DESTROY);
        } else {
            EXPECT_TRUE(after.empty()) << "and closed once";
        }
    }
}

// Refused before any window, with one line saying where and why.
TEST(Playback, RefusesWhatIsNoRecordingOfThisGame)
{
    const std::string notOurs = ": not a recording this game plays (its first line is not \"# quenzar recording 1\")";
    struct Case {
        const char* text;
        const char* why;  // after the path; "" when it plays
    };
    const Case cases[] = {
        {"# quenzar recording 1\npass\n", ""},
        {"# quenzar recording 1\r\nframe\r\n", ""},
        {"# quenzar recording 1 (by hand)\npass\n", ""},
        {"", nullptr},
        {"# quenzar recording 2\npass\n", nullptr},
        {"# quenzar recording 10\npass\n", nullptr},
        {"# quenzar recording\npass\n", nullptr},
        {"pass\n# quenzar recording 1\n", nullptr},
        {" # quenzar recording 1\npass\n", nullptr},
        {"# quenzar recording 1\nframes 3\n", ": line 2: not in a recording: frames 3"},
        {"# quenzar recording 1\npass\nshot a.png\n", ": line 3: not in a recording: shot a.png"},
        {"# quenzar recording 1\nkey 4294967419\n", ": line 2: not in a recording: key 4294967419"},
        {"# quenzar recording 1\nmouse 1\n", ": line 2: not in a recording: mouse 1"},
        {"# quenzar recording 1\nhold 3x\n", ": line 2: not in a recording: hold 3x"},
    };
    for (const Case& c : cases) {
        std::string path = writeRecording(c.text);
        std::string error;
        bool played = playbackFrom(path.c_str(), &error);
        std::string want = c.why ? c.why : notOurs;
        EXPECT_EQ(played, want.empty()) << c.text;
        EXPECT_EQ(playingBack(), want.empty()) << c.text;
        if (!want.empty()) {
            EXPECT_EQ(error, path + want) << c.text;
        }
    }
    std::string error;
    EXPECT_FALSE(playbackFrom("/nonexistent/game.txt", &error));
    EXPECT_EQ(error, "/nonexistent/game.txt: No such file or directory");
}
