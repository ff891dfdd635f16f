#include "core/pointer.h"
#include "platform/platform.h"

void hidePointer()
{
    while (platformShowCursor(false) >= 0) {
    }
}

void showPointer()
{
    platformShowCursor(true);
}
