// What the desktop program tells the SDL backend beyond the contract: the
// window its command line chose, and how frames are shown and timed.
#pragma once

struct SdlOptions {
    bool windowed = false;
    int scale = 0;               // 0: the largest whole number that fits
    bool windowChosen = false;   // the command line chose the window for this run
    bool gpuRenderer = false;    // SDL's renderer rather than the window's surface
    const char* timingPath = nullptr;  // where the lateness of each frame goes
    bool spin = false;           // never sleep, as a baseline for the timing
};

// Called by the desktop program's command line, before the window opens.
void sdlUseOptions(const SdlOptions& options);
