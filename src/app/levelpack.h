// A pack of the player's own levels (quenzar --levels FILE), played in
// place of the game's fifty, with a table of scores of its own.
#pragma once
#include <string>
#include <vector>
#include "core/levelsource.h"

// The text of the pack at `path`, opened as every file the player names is
// (a regular file only, never a wait); false with *fault the one line saying
// why it cannot be read.
bool readPackText(const std::string& path, std::string* text, std::string* fault);

// Reads the pack at `path` and checks it by the game's rules: 1 to 50
// levels, each written as a file of levels/ is. Every fault goes to
// *faults, one line each, naming the file, line and column; a file that
// cannot be read is one line too. True when there are none.
bool readLevelPack(const std::string& path, std::vector<SourceLevel>* levels, std::vector<std::string>* faults);
// The same of a pack's text, known by `name` (where it came from) in its faults.
bool checkPackText(const std::string& text, const std::string& name, std::vector<SourceLevel>* levels,
                   std::vector<std::string>* faults);

// The levels every start from now on plays: a pack's, or the game's own
// for an empty list. Kept through resetProgram, as a command-line choice.
void useLevelPack(const std::vector<SourceLevel>& levels);
// Faults on standard error, as the game says them: a file that is no pack at
// all would fault on every line, so the first 100 and a count of the rest.
void printPackFaults(const std::string& path, const std::vector<std::string>& faults);
// Whether the levels played are a pack's, however it was chosen.
bool playingLevelPack();
// The same from a file: the faults on standard error and false when the
// pack is refused.
bool chooseLevelPack(const char* path);
// The same, with the player of level `level` (from 0) starting on the cell
// (column, row) instead, for a test run from there; the file is unchanged.
// False, with its faults on standard error, when the pack is refused or
// the start there would break a rule; nothing is chosen then.
bool choosePackStartingAt(const char* path, int32_t level, int32_t column, int32_t row);

// A pack already made into a level file of `count` levels, the levels
// named `levels` (playedLevels() of the pack it was made from): played as
// that pack is, without its notation read again. The page's game takes its
// packs so, made by the page's check. False, with a line on standard
// error, for a count or a name no pack has; nothing is chosen then.
bool useLevelPackFile(const std::vector<uint8_t>& file, int32_t count, const std::string& levels);
// Whether useLevelPackFile() takes a file of that count and name.
bool isPackLevelFile(int32_t count, const std::string& levels);
// The level file of the pack chosen now (its sprite table the one loaded),
// for useLevelPackFile(); empty when the game's own levels are played.
std::vector<uint8_t> levelPackFile();
// The levels of the pack chosen now; 0 for the game's own.
int32_t levelPackCount();

// After the level file is read: the pack's levels in its place (its
// sprite table kept), and the pack's table of scores.
void installLevelPack();

// The table of scores a pack keeps: named after its levels, so the same
// levels, however written, keep the same table.
std::string packHiscoreFile(const std::vector<SourceLevel>& levels);

// The levels played as a recording names them: the hash a pack's table of
// scores is named after, "" for the game's own.
std::string playedLevels();
// Why a recording made on these levels ("" for the game's own) cannot be
// played on the levels played now; "" when it can.
std::string levelsUnlike(const std::string& recorded);
// Before the start: a recording played must have been made on the levels
// chosen (else one line on standard error and false), and a recording made
// says which levels they are.
bool replayOnTheseLevels();
