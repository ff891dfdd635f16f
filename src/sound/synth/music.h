// The tune that loops while a game is on: 24 bars at 120 beats a minute,
// rendered round a ring so the last sample runs straight into the first.
#pragma once
#include "sound/synth/synth.h"

Samples makeMusic();
