// What the browser page's program asks of the web backend beyond the
// contract: the game run from the page's animation callback, and the
// page's view of the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/platform.h"

// The page's folders, and what the page may ask of the game. Called first
// by the page's program.
void webInit();

// Where the game's input is written down, for window.quenzarRecording() to
// read back: the page sends a game's recording to a shared table. `flush`
// is called before each read, so that the file then holds every pass so
// far. Only where the page's address asks for it (?record, for the tests
// that play it again headless) are the frames' hashes written too.
const char* webRecordPath();
bool webRecordFrameHashes();
void webOnRecordingRead(void (*flush)());

// What the page asks the game to play in place of its own levels (the
// level editor's Play): a pack made into a level file by the page, and the
// level to begin at.
struct WebPlayRequest {
    std::vector<uint8_t> levelFile;  // empty when the page asks for the game as it is
    int32_t count = 0;               // the levels it holds
    std::string levels;              // the pack's name for its table and recordings
    int32_t level = 0;               // from 0
};
WebPlayRequest webPlayRequest();
// The player's files in the browser's storage (read, and written after
// each save), or none: the game data alone, nothing written.
void webUseSavedFiles(bool use);

// A recording the page asks to watch, put in a file of the page's memory,
// and the pack it was played on where the page gives one, made into a
// level file as for the level editor's Play (null for the game's own
// levels): `watch` plays it, -1 when it cannot (one
// line on standard error, the game going on as it was), 0 once it plays,
// 1 when the game cannot start again; `stop` ends the watching: 0 once
// the player's game is back, 1 when it cannot start again. Both are
// called between passes.
void webOnWatch(int (*watch)(const char* path, const WebPlayRequest* pack), int (*stop)());
// The watched game has ended (back: and the player's game is back): the
// page says so.
void webWatchEnded(bool back);

// Runs the game: `start` once the saved files are back from the browser's
// storage, then `pass` from each animation callback until it returns a
// status; the page then shows that the game has ended. Returns at once:
// the browser drives everything after.
void webRun(bool (*start)(), int (*pass)());

// Keys as if the player had pressed them, taken by the next pass and
// written down in the recording as the player's are.
void webPressKeys(const std::vector<int32_t>& keys);

// The game's state as one line of JSON, for window.quenzarState().
void webSetStateSource(const char* (*source)());
// The level the last game began at, from 1 (0 before any), for
// window.quenzarGameBegunAt(): the page tells a new game from one begun
// with Continue before it offers to send it.
void webSetBegunSource(int32_t (*source)());

// The game's state by its name, after each pass: the page says what to tap
// on it and, while the game waits for a name, brings up a phone's keyboard
// and turns Bomb into Done.
void webShowState(const char* state);

// A file of the game's data made by the page's program rather than
// downloaded, kept where the game reads its data; false if it cannot be.
bool webKeepDataFile(const char* name, const std::vector<uint8_t>& bytes);

// A file the page brings after the game has started (the music, made in
// a worker of the page): `arrived` is called with its bytes, in a pass's
// place, never during one.
void webOnLateFile(void (*arrived)(const uint8_t* bytes, uint32_t size));

// A voice's samples replaced by others: a voice playing goes on from where
// it would be in the new samples.
void webReplaceVoice(PlatformVoice* voice, const PcmFormat* format, const uint8_t* samples, uint32_t bytes);

// In a worker of the page: its result, posted to the page.
void webHandOver(const std::vector<uint8_t>& bytes);
