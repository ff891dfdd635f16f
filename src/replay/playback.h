// A recording (from --record) played back in place of the real input: for
// each pass of the main loop, the keys it held, the messages its drain took
// and whether it did a frame. The loop's input (replay.h) takes the game's
// time, held keys and messages from here while playingBack().
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/platform.h"

// Reads the whole recording, so that nothing in it is found wrong half way
// through a game; it takes no more memory than the file's own size. False
// with *error set (one short line, without the program's name) for what is
// not a regular file, a file that cannot be read, whose first line is not
// the recording header, or at the first line a recording does not hold.
bool playbackFrom(const char* path, std::string* error);
// The same of a recording held whole in `text`, known by `name` (where it
// came from) in what is said of it.
bool playbackFromText(const std::string& text, const char* name, std::string* error);
// The file played, and the levels it says it was made on ("" for the
// game's own).
const std::string& playbackPath();
const std::string& playbackLevels();
// Whether a line is a recording's first: this game's kind or a later one.
bool isRecordingHeader(const std::string& line);
// Whether a line says which levels a recording was made on, and which.
bool recordingLevelsOf(const std::string& line, std::string* levels);
// A start's line of the recording, with its line number.
struct StartLine {
    int64_t number;
    std::string line;
};
// The start the recording carries, its lines in order; none for a start
// from the defaults.
const std::vector<StartLine>& playbackStart();
bool playingBack();
// Back to playing nothing, the recording let go; for fresh starts.
void playbackEnd();
// A line after the header that a recording may hold: its input and passes,
// never a command of the headless runner's that reads or writes a file.
bool recordingHoldsLine(const std::string& line);
// A pass begins: its held keys take effect, its messages wait for the drain
// and the clock moves to a due frame or stays. After the last pass the
// window is closed, as by the player, so the game ends there. True when
// the pass is one that did a frame.
bool playbackPass();
// The next message of this pass; false when it has none left.
bool playbackMessage(PlatformMessage* m);
bool playbackKeyHeld(int32_t vk);
// The recording's clock: it moves only at the start of a pass that did a
// frame, far enough for that frame to be due whatever its period.
uint32_t playbackTimeMs();
