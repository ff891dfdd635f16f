// The text typed for a name in the high-score table.
#pragma once
#include <cstdint>

constexpr int TEXT_ENTRY_STORAGE = 32;
constexpr int TEXT_ENTRY_MAX = 20;

extern char textEntry[TEXT_ENTRY_STORAGE];

// Empty, as at start and after each name.
void clearTextEntry();
// Digits, capitals and space add a character up to the length of a name;
// Backspace takes the last away; every other key does nothing.
void typeKey(int32_t key);
