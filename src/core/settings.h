// The player's settings and the frame period of play they choose.
#pragma once
#include <cstdint>

enum Speed { SPEED_LOW, SPEED_MEDIUM, SPEED_HIGH };

struct Settings {
    bool soundOn;
    bool musicOn;
    int32_t speed;
};

constexpr Settings START_SETTINGS = {true, true, SPEED_LOW};

// Milliseconds per frame of play at each speed.
constexpr int32_t SPEED_FRAME_PERIODS_MS[3] = {60, 50, 40};

extern Settings settings;
extern int32_t playFramePeriodMs;  // by the speed chosen last in the options

// The settings and the play period back to their start values.
void resetSettings();
