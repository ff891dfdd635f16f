// quenzar --watch URL: a game of a shared table, fetched to be played in
// the window as --playback plays a file. Built into the desktop program
// alone.
#pragma once

// Fetches the recording at `url` and reads it as the recording played; a
// game played on a pack brings the pack from beside it on the same table,
// held to the game's rules and chosen, unless `packGiven` (the player
// named one with --levels, which the levels check then holds to the
// recording's). False after one line on standard error when either cannot
// be fetched or read, and nothing is played or chosen.
bool watchGame(const char* url, bool packGiven);
