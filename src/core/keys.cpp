/*
 * Keeps the changeable key bindings apart from the constant defaults, which the reset copies back
 * slot by slot.
 */
#include "core/keys.h"

int32_t keyBindings[KEY_SLOTS] = {DEFAULT_BINDINGS[0], DEFAULT_BINDINGS[1], DEFAULT_BINDINGS[2],
                                  DEFAULT_BINDINGS[3], DEFAULT_BINDINGS[4]};

void resetKeyBindings()
{
    for (int slot = 0; slot < KEY_SLOTS; slot++)
        keyBindings[slot] = DEFAULT_BINDINGS[slot];
}
