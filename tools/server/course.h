// The course of a game as the board tells one game from another: frame by
// frame of play, where the game's state and the player stand once the
// frame is done, folded into a digest cheap enough to take every frame.
// The monsters are left out: they walk by the random generator, which a
// game begun after another finds elsewhere, and the same play after it is
// the same game.
#pragma once
#include <cstdint>
#include <string>

struct Course {
    uint64_t a = 0x6a09e667f3bcc908ull, b = 0xbb67ae8584caa73bull;
};

// Folds in the frame just done, the game in play.
void courseFrame(Course* course);
// 32 lowercase hex digits.
std::string courseHex(const Course& course);
