// The name being typed for the table, and the gamepad's way of typing it.
#include "ui/nameentry.h"
#include <cstdio>
#include <cstring>
#include "core/keys.h"

// Keeps one typed name as zero-ended text in a shared buffer. Gamepad buttons turn a pending
// letter in padLetter, and confirming it goes through typeKey as keyboard input does, so both obey
// one length limit. shownName joins the two without changing either.
char textEntry[TEXT_ENTRY_STORAGE];
int32_t padLetter = -1;

static const char PAD_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr int32_t PAD_LETTER_COUNT = sizeof PAD_LETTERS - 1;

void clearTextEntry()
{
    memset(textEntry, 0, sizeof textEntry);
    padLetter = -1;
}

bool padTypeKey(int32_t key)
{
    switch (key) {
    case VK_PAD_UP:
        padLetter = (padLetter + 1) % PAD_LETTER_COUNT;
        return true;
    case VK_PAD_DOWN:
        // With no letter picked (-1), Down starts at A just as Up does; from A (0) it wraps to 36,
        // the space.
        padLetter = padLetter <= 0 ? (padLetter < 0 ? 0 : PAD_LETTER_COUNT - 1) : padLetter - 1;
        return true;
    case VK_PAD_A:
    case VK_PAD_RIGHT:
        if (padLetter >= 0)
            typeKey(PAD_LETTERS[padLetter]);
        padLetter = -1;
        return true;
    case VK_PAD_LEFT:
    case VK_PAD_BACK:
        if (padLetter >= 0)
            padLetter = -1;
        else
            typeKey(VK_BACK);
        return true;
    default:
        padLetter = -1;
        return false;
    }
}

void shownName(char* out, size_t size)
{
    size_t len = strnlen(textEntry, TEXT_ENTRY_MAX);
    // A full name of 20 shows no picked letter, because typeKey would refuse it.
    char picked[2] = {padLetter >= 0 && len < (size_t)TEXT_ENTRY_MAX ? PAD_LETTERS[padLetter] : '\0', '\0'};
    snprintf(out, size, "%.*s%s", (int)len, textEntry, picked);
}

void typeKey(int32_t key)
{
    size_t len = strnlen(textEntry, TEXT_ENTRY_MAX);
    if (key == VK_BACK) {
        if (len > 0)
            textEntry[len - 1] = 0;
        return;
    }
    bool typed = key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
    if (!typed || len >= (size_t)TEXT_ENTRY_MAX)
        return;
    textEntry[len] = (char)key;
    // At length 19 the end lands at index 20, well inside the 32 bytes.
    textEntry[len + 1] = 0;
}
