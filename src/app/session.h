// The application's state beside the world: the state the game is in, the
// frames done, the window's activation and the loop's clock. One owner,
// one reset: `session = Session{}`.
#pragma once
#include <cstdint>
#include "core/state.h"

struct Session {
    int32_t gameState = STATE_TITLE;  // set by app/states alone
    uint32_t framesDone = 0;          // frames worked and presented since start
    bool windowActive = false;        // inactive until the system says otherwise
    bool frameDue = false;
    uint32_t lastFrameTime = 0;       // when the last frame fell due
    int32_t gameBegunAt = -1;         // the level index the last game began at; -1 before any
};

extern Session session;
