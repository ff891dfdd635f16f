// The recorder behind --record: a recording a write missed is said to be
// lost, once, never left looking whole.
#include <gtest/gtest.h>
#include <string>
#include "replay/record.h"

// Short or long, the failure shows at a write or only at the close; either
// way one line says so, and the game goes on unrecorded.
TEST(Record, AFailedWriteOrCloseSaysTheRecordingWasNotKept)
{
    const PadKeys keys = {38, 40, 37, 39, 32, 114, 27};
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
