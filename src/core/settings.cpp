/*
 * Holds the live settings and frame period, which the reset restores together.
 */
#include "core/settings.h"

Settings settings = START_SETTINGS;
int32_t playFramePeriodMs = SPEED_FRAME_PERIODS_MS[START_SETTINGS.speed];

void resetSettings()
{
    settings = START_SETTINGS;
    playFramePeriodMs = SPEED_FRAME_PERIODS_MS[START_SETTINGS.speed];
}
