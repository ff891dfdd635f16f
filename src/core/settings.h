// The player's settings, one row each, and the frame period of play they
// choose. The struct, the start values, the settings file's lines, the
// dump and the options menu all follow from the rows.
#pragma once
#include <cstdint>

enum Speed { SPEED_LOW, SPEED_MEDIUM, SPEED_HIGH, SPEED_COUNT };

// A setting's values as the settings file writes them, by number; the
// options menu shows them with a capital.
inline constexpr const char* SWITCH_NAMES[] = {"off", "on"};
inline constexpr const char* SPEED_NAMES[SPEED_COUNT] = {"low", "medium", "high"};

// One row per setting: its name in the game and the dump, its key in the
// settings file, its values, its start value, and its line in the options
// menu (-1 for none). A switch (SWITCH_NAMES) is a true or false in the dump.
//   ROW(field,  key,     values,       start,     options line)
#define SETTING_ROWS(ROW)                              \
    ROW(soundOn, "sound", SWITCH_NAMES, 1, 0)          \
    ROW(musicOn, "music", SWITCH_NAMES, 1, 1)          \
    ROW(speed, "speed", SPEED_NAMES, SPEED_LOW, 2)

struct Settings {
#define SETTING_FIELD(field, key, values, start, line) int32_t field;
    SETTING_ROWS(SETTING_FIELD)
#undef SETTING_FIELD
};

constexpr Settings START_SETTINGS = {
#define SETTING_START(field, key, values, start, line) start,
    SETTING_ROWS(SETTING_START)
#undef SETTING_START
};

// A setting as the code that walks them all sees it.
struct SettingRow {
    const char* field;
    const char* key;
    const char* const* names;
    int32_t count;
    int32_t optionsLine;
    int32_t Settings::*value;
};

constexpr SettingRow SETTING_TABLE[] = {
#define SETTING_ROW(field, key, values, start, line) \
    {#field, key, values, (int32_t)(sizeof values / sizeof values[0]), line, &Settings::field},
    SETTING_ROWS(SETTING_ROW)
#undef SETTING_ROW
};
constexpr int32_t SETTING_COUNT = (int32_t)(sizeof SETTING_TABLE / sizeof SETTING_TABLE[0]);

constexpr int32_t countOptionsLines()
{
    int32_t n = 0;
    for (const SettingRow& row : SETTING_TABLE)
        n += row.optionsLine >= 0;
    return n;
}
// The options menu's lines of settings, above its Return.
constexpr int32_t OPTIONS_LINES = countOptionsLines();

// Milliseconds per frame of play at each speed.
constexpr int32_t SPEED_FRAME_PERIODS_MS[SPEED_COUNT] = {60, 50, 40};

extern Settings settings;

// The settings back to their start values.
void resetSettings();
// The value a setting holds as one of its own, the first for any other.
int32_t settingValue(const SettingRow& row);
// Milliseconds per frame of play at the speed in force; a speed that is
// none of the speeds plays as the low one.
int32_t playFramePeriodMs();
