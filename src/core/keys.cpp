// The keys bound to the actions of play, and the names a key is shown,
// chosen and kept by.
#include "core/keys.h"

// Holds the current key and pad bindings in two writable tables, one entry per action, both
// starting as copies of the constant defaults. The name functions do not look at these tables:
// they turn any code into text that lasts for the whole run, and give an empty string for a code
// that cannot be bound.
int32_t keyBindings[KEY_SLOTS] = {DEFAULT_BINDINGS[0], DEFAULT_BINDINGS[1], DEFAULT_BINDINGS[2],
                                  DEFAULT_BINDINGS[3], DEFAULT_BINDINGS[4]};

int32_t padBindings[KEY_SLOTS] = {DEFAULT_PAD_BINDINGS[0], DEFAULT_PAD_BINDINGS[1], DEFAULT_PAD_BINDINGS[2],
                                  DEFAULT_PAD_BINDINGS[3], DEFAULT_PAD_BINDINGS[4]};

void resetKeyBindings()
{
    for (int slot = 0; slot < KEY_SLOTS; slot++)
        keyBindings[slot] = DEFAULT_BINDINGS[slot];
    for (int slot = 0; slot < KEY_SLOTS; slot++)
        padBindings[slot] = DEFAULT_PAD_BINDINGS[slot];
}

// One-character names of the digit and letter keys, indexed by key code.
struct SingleKeyNames {
    // Indexed directly by key code, so it needs 91 rows for 'Z' (90) to fit. The zeroed second
    // character ends each name.
    char name[91][2];
    constexpr SingleKeyNames() : name{}
    {
        for (int k = '0'; k <= '9'; k++)
            name[k][0] = (char)k;
        for (int k = 'A'; k <= 'Z'; k++)
            name[k][0] = (char)k;
    }
};
static constexpr SingleKeyNames singleKeyNames;

const char* keyNameOf(int32_t key)
{
    switch (key) {
    case VK_SPACE: return "SPACE";
    case VK_LEFT: return "LEFT";
    case VK_UP: return "UP";
    case VK_RIGHT: return "RIGHT";
    case VK_DOWN: return "DOWN";
    default: break;
    }
    // Keeps the index inside the table and off its blank rows: 65 gives "A", while 58, between the
    // digits and the letters, falls through to the empty string.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return singleKeyNames.name[key];
    return "";
}

const char* padButtonNameOf(int32_t button)
{
    switch (button) {
    case VK_PAD_A: return "PAD A";
    case VK_PAD_B: return "PAD B";
    case VK_PAD_X: return "PAD X";
    case VK_PAD_Y: return "PAD Y";
    case VK_PAD_LB: return "PAD LB";
    case VK_PAD_RB: return "PAD RB";
    case VK_PAD_UP: return "PAD UP";
    case VK_PAD_DOWN: return "PAD DOWN";
    case VK_PAD_LEFT: return "PAD LEFT";
    case VK_PAD_RIGHT: return "PAD RIGHT";
    default: return "";
    }
}
