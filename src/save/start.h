// What the course of a game depends on at its start, carried by a
// recording so that it replays as it was played: the settings in force,
// the level to go on from and the table of scores as they stood. A
// recording without them was made from a fresh start.
//   settings KEY=VALUE...   the settings file's lines that differ from a fresh start
//   progress level=N        the progress file's, when there is a level to go on from
//   table HEX               the table's file as it was read, byte for byte
#pragma once
#include <string>
#include <vector>
#include "replay/script.h"

// Whether a step is one of a start's lines.
bool isStartStep(const ScriptStep& step);
// Why the game cannot take a start's line; "" when it can.
std::string startStepFault(const ScriptStep& step);
// A start's line put in force as start-up puts what it reads, so that
// nothing of it is a change to keep; false, with *why, when the game
// cannot take it, and then nothing of it is in force.
bool putStartInForce(const ScriptStep& step, std::string* why);
// The lines for the start in force now, for a recording to carry.
std::vector<std::string> startLines();
