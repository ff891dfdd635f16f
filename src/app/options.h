// What a run of the game was started with: set by its entry point from its
// command line (quenzar's, quenzar-headless's, the page's) before start-up.
#pragma once

struct RunOptions {
    const char* levelPack = nullptr;  // played in place of the game's own levels
    bool keepSettings = false;        // the settings and progress are read and kept between runs
    bool unseen = false;              // frames move the world and are never drawn: a game checked, not watched
};
extern RunOptions runOptions;

// The desktop program's command line, taken whole: the game's options set
// here, the window's handed to the backend, the folders of its files set,
// a recording opened. -1 when the game is to start; otherwise the program
// ends at once with that status: 0 after --help or --version, 1 for a
// --dir without the game's data, 2 for a command line it cannot take,
// after saying why and how to call it. Built
// into the desktop program alone.
int readCommandLine(int argc, char** argv);
