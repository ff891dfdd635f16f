// Where the game's files are, for the backends that keep them in folders of
// their own: the game asks for a file by its name, and the name is looked
// for here. With no folders set, a name is a path from the current folder.
#pragma once
#include <string>
#include <vector>

// Files are read from the first of these folders that holds them, the
// user's folder first; they are written to the user's folder, made when
// first needed.
void filesUseFolders(const std::string& userFolder, const std::vector<std::string>& dataFolders);
// A file of this name is read from and written to this path alone (the
// player's settings kept apart from the table). Cleared by filesUseFolders.
void filesPlace(const char* name, const std::string& path);
// For a user with no home: files are read from the data folders only, and
// nothing is written.
void filesUseNoUserFolder(const std::vector<std::string>& dataFolders);
// The user's folders as the XDG base directories say ($XDG_DATA_HOME or
// ~/.local/share, $XDG_CONFIG_HOME or ~/.config, then quenzar), the home
// taken from the password database when HOME is unset; "" when the user
// has no home at all.
std::string userDataFolder();
std::string userConfigFolder();
// Why the user has no home, for the line that says nothing is kept.
std::string whyNoHome();
// The folder of the running program, ending in '/'; "" when the system
// does not say.
std::string programFolder();
// The path to read a file of this name from: where it is found, else where
// it would be written.
std::string fileToRead(const char* name);
// The path to write a file of this name to; its folder exists when it can
// be made, else *why (when given) says why not. "" when nothing is written.
std::string fileToWrite(const char* name, std::string* why = nullptr);
// Called after each replace that swapped its file in: for a backend whose
// folders live in memory and must be stored elsewhere to last.
void filesOnReplace(void (*replaced)());
