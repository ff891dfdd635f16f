// The recording reader behind --playback: what each pass gives the backend,
// and the files it refuses before a game starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "key_lines.h"
#include "replay/playback.h"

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
        {"# quenzar recording 1\npass\nkey 32 33\n", ": line 3: not in a recording: key 32 33"},
        {"# quenzar recording 1\npass 1\n", ": line 2: not in a recording: pass 1"},
        {"# quenzar recording 1\nclose now # or later\n", ": line 2: not in a recording: close now # or later"},
        {"# quenzar recording 1\n\x1b]0;title\x07\r\x1b[2J\n",
         ": line 2: not in a recording: \\x1b]0;title\\x07\\x0d\\x1b[2J"},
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

// A run of passes with nothing in them is a run still: each pass of it
// comes, with the clock moving for each one that did a frame.
TEST(Playback, RunsOfEmptyPassesPlayOneByOne)
{
    std::string error;
    std::string recording = "# quenzar recording 1\n"
                            "pass\npass\n\n# between\npass\n"
                            "frame\n# shown 1\nframe\nkey 5\nframe\nframe\nframe\n" +
                            keyLine("hold", VK_DOWN) + "\npass\npass\n";
    ASSERT_TRUE(playbackFrom(writeRecording(recording).c_str(), &error))
        << error;
    const bool frames[] = {false, false, false, true, true, true, true, true, false, false};
    for (size_t i = 0; i < sizeof frames; i++) {
        uint32_t before = playbackTimeMs();
        EXPECT_EQ(playbackPass(), frames[i]) << "pass " << i;
        uint32_t moved = playbackTimeMs() - before;
        EXPECT_EQ(moved > 1000, frames[i]) << "pass " << i;
        EXPECT_EQ(moved == 0, !frames[i]) << "pass " << i;
        std::vector<PlatformMessage> got = messagesOfPass();
        EXPECT_EQ(got.size(), i == 5 ? 1u : 0u) << "pass " << i;
        EXPECT_EQ(playbackKeyHeld(VK_DOWN), i >= 8) << "pass " << i;
    }
    EXPECT_FALSE(playbackPass());
    std::vector<PlatformMessage> last = messagesOfPass();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].kind, PMSG_DESTROY);
}

// A pipe or a device is refused at once, without waiting for a writer or
// for the end of what has none.
TEST(Playback, OnlyARegularFileIsPlayed)
{
    std::string fifo = testing::TempDir() + "playback_fifo_" + std::to_string(getpid());
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);  // an open that waits for a writer would wait here for ever
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        std::string error;
        EXPECT_FALSE(playbackFrom(path.c_str(), &error)) << path;
        EXPECT_EQ(error, path + ": not a regular file");
        EXPECT_FALSE(playingBack());
    }
    alarm(0);
    unlink(fifo.c_str());
}

// A file that is no recording is refused at its first bad line, which is
// never read further than a script line may go, nor quoted whole.
TEST(Playback, AnEndlessLineIsRefusedAtItsStart)
{
    std::string path = writeRecording("# quenzar recording 1\npass\n");
    ASSERT_EQ(truncate(path.c_str(), 200 * 1024 * 1024), 0);  // the rest reads as zero bytes
    std::string error;
    EXPECT_FALSE(playbackFrom(path.c_str(), &error));
    std::string want = path + ": line 3: not in a recording: \\x00\\x00";
    EXPECT_EQ(error.compare(0, want.size(), want), 0) << error.substr(0, 200);
    EXPECT_LT(error.size(), path.size() + 100);
    unlink(path.c_str());
}

namespace {

long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, strlen(field), field) == 0)
            return atol(line.c_str() + strlen(field) + 1);
    return -1;
}

}  // namespace

// A long game's recording takes less memory than its file.
TEST(Playback, MemoryStaysWithinTheRecordingsSize)
{
    std::string path = writeRecording("# quenzar recording 1\n");
    {
        const std::string passes = "pass\npass\npass\n" + keyLine("key", VK_RETURN) + "\n";
        const std::string frame = "frame\n# shown 0123456789abcdef\n" + keyLine("hold", VK_UP) + "\n";
        std::string block;
        for (int i = 0; i < 1000; i++)
            block += i % 7 ? passes : frame;
        FILE* f = fopen(path.c_str(), "ab");
        for (int i = 0; i < 800; i++)
            fwrite(block.data(), 1, block.size(), f);
        fclose(f);
    }
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    long fileKiB = (long)(st.st_size / 1024);
    // Resets the peak to what is resident now.
    FILE* reset = fopen("/proc/self/clear_refs", "w");
    if (!reset || fputs("5", reset) < 0 || fclose(reset) != 0)
        GTEST_SKIP() << "no /proc/self/clear_refs to measure the peak with";
    long before = statusKiB("VmRSS:");
    std::string error;
    ASSERT_TRUE(playbackFrom(path.c_str(), &error)) << error;
    long grew = statusKiB("VmHWM:") - before;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed memory, and its shadow, besides.
    const long most = 3 * fileKiB;
#else
    const long most = fileKiB;
#endif
    EXPECT_LT(grew, most) << "the recording of " << fileKiB << " KiB took " << grew << " KiB";
    unlink(path.c_str());
}
