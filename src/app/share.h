// Each game whose name is saved, sent to the shared table the player's
// settings name: the game's recording kept in memory from the start, and
// handed to the program's sender once its last pass is written.
#pragma once
#include <string>

// How the program sends a game, with the file of the pack it was played
// on ("" for the game's own levels); set by the desktop's entry point,
// none in the programs that never send.
extern void (*sendGameTo)(const std::string& server, const std::string& recording, const std::string& pack);

// Start-up, before the first pass: keeps the recording when a game may be sent.
void startSharing();
// Top of every pass, once the last pass is written: sends the game whose
// name that pass saved.
void shareSavedGame();
