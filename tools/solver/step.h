// A frame of play stepped as the main loop steps it, without drawing, with
// the input a player gives before it: the keys held, and the bomb key; and
// the script that gives the same frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum Direction : uint8_t { DIR_NONE, DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT };

// One frame's input in a byte: the direction held, and BOMB_PRESSED when the
// bomb key goes down before the frame.
constexpr uint8_t BOMB_PRESSED = 8;
inline Direction heldDirection(uint8_t input) { return (Direction)(input & 7); }

enum StepOutcome { STEP_GOES_ON, STEP_LIFE_LOST, STEP_LEVEL_DONE };

StepOutcome stepFrame(uint8_t input);
// The key code that holds `dir`, as the keys are bound now.
int32_t directionKey(Direction dir);
// The quenzar-headless script that gives the same frames from `start
// level`: the keys held and let go as the way changes, the bomb key, and
// runs of frames.
std::vector<std::string> scriptOf(int32_t level, const std::vector<uint8_t>& inputs);
