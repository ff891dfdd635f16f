// The recorder behind --record: a recording a write missed is said to be
// lost, once, never left looking whole.
#include <gtest/gtest.h>
#include <string>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "replay/playback.h"
#include "replay/record.h"

// Short or long, the failure shows at a write or only at the close; either
// way one line says so, and the game goes on unrecorded.
TEST(Record, AFailedWriteOrCloseSaysTheRecordingWasNotKept)
{
    const PadKeys keys = {38, 40, 37, 39, 32, 114, 27, {}, false};
    for (int passes : {1, 5000}) {
        ASSERT_TRUE(recordTo("/dev/full"));
        testing::internal::CaptureStderr();
        for (int i = 0; i < passes; i++) {
            recordPass(keys);
            recordMessage({PMSG_KEYDOWN, 32, 0});
        }
        recordEnd();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "quenzar: the recording /dev/full was not kept: No space left on device\n") << passes;
        EXPECT_FALSE(recording());
    }
}

// The levels of a recording made on a pack come after the header, before
// any pass, and the playback reads them back; the game's own write nothing.
// The recording kept in memory to be sent, begun once the settings are
// read and so after the levels were said, names them as the file does.
TEST(Record, ARecordingNamesThePackItWasMadeOn)
{
    const PadKeys keys = {38, 40, 37, 39, 32, 114, 27, {}, false};
    const std::string path = testing::TempDir() + "quenzar-record-levels.txt";
    for (const std::string levels : {"00ff00ff00ff00ff", ""}) {
        ASSERT_TRUE(recordTo(path.c_str()));
        recordLevels(levels);
        recordInMemory();
        recordPass(keys);
        recordEnd();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string want = "# quenzar recording 1: replay with quenzar-headless --script\n";
        if (!levels.empty())
            want += "# levels " + levels + "\n";
        EXPECT_EQ(text.str(), want + "pass\n") << levels;
        EXPECT_EQ(recordedText(), text.str()) << levels;
        std::string error;
        ASSERT_TRUE(playbackFrom(path.c_str(), &error)) << error;
        EXPECT_EQ(playbackLevels(), levels);
    }
    remove(path.c_str());
}
