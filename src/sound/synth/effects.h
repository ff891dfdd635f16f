// The six short effects. Each returns samples normalised to the common peak.
#pragma once
#include "sound/synth/synth.h"

Samples makeTada();          // menu cursor: a short bright blip
Samples makeBlast();         // bomb: noise burst over a low boom
Samples makeKill();          // the player dies: a falling, wobbling tone
Samples makeWin();           // level completed: a rising jingle and a chord
Samples makePickup();        // bonus taken: a two-note chime
Samples makeMonsterDeath();  // a monster dies: a squelchy falling blip
