// The pointer's display count: shown while the count is not below zero.
#include "core/pointer.h"
#include "platform/platform.h"

static int count = 0;

void hidePointer()
{
    // From 2 this gives -1, but from -1 it gives -2, which takes two shows to undo.
    count = count >= 0 ? -1 : count - 1;
    platformShowPointer(false);
}

void showPointer()
{
    count++;
    platformShowPointer(count >= 0);
}

int pointerCount()
{
    return count;
}

void resetPointer()
{
    count = 0;
}
