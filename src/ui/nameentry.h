// The text typed for a name in the high-score table, by keys or by a
// gamepad's d-pad.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int TEXT_ENTRY_STORAGE = 32;
constexpr int TEXT_ENTRY_MAX = 20;

extern char textEntry[TEXT_ENTRY_STORAGE];
// The letter the d-pad has picked, shown after the name until it is typed;
// -1 for none.
extern int32_t padLetter;

// Empty, as at start and after each name.
void clearTextEntry();
// Digits, capitals and space add a character up to the length of a name;
// Backspace takes the last away; every other key does nothing.
void typeKey(int32_t key);
// A gamepad's name entry: Up and Down pick a letter (A to Z, 0 to 9, space,
// round and round), A or Right types it, Back or Left takes the letter
// picked away, else the last one typed. False for a key that is no pad
// button: a key typed drops the letter picked.
bool padTypeKey(int32_t key);
// The name as it shows: what is typed, then the letter picked, if any.
void shownName(char* out, size_t size);
