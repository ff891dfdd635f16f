/*
 * Edits the typed name at its end, keeping it a NUL-terminated string.
 */
#include "ui/nameentry.h"
#include <cstring>
#include "core/keys.h"

char textEntry[TEXT_ENTRY_STORAGE];

void clearTextEntry()
{
    memset(textEntry, 0, sizeof textEntry);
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
    // With len at most 19, this NUL lands no further than byte 20 of the 32.
    textEntry[len + 1] = 0;
}
