// The settings in force and the play period their speed gives.
#include "core/settings.h"

Settings settings = START_SETTINGS;

void resetSettings()
{
    settings = START_SETTINGS;
}

int32_t settingValue(const SettingRow& row)
{
    int32_t v = settings.*row.value;
    return v >= 0 && v < row.count ? v : 0;
}

int32_t playFramePeriodMs()
{
    return SPEED_FRAME_PERIODS_MS[settings.speed >= 0 && settings.speed < SPEED_COUNT ? settings.speed : SPEED_LOW];
}
