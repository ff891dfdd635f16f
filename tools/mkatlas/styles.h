// The looks that lettering comes in, shared by every picture with words.
#pragma once
#include "mkatlas/lettering.h"

// Menu words: green glow when resting, red glow when under the cursor.
WordStyle normalWordStyle();
WordStyle hotWordStyle();
// Gold with a dark rim, for the font and for words copied over the playfield.
WordStyle fontStyle();
WordStyle overlayStyle();
WordStyle labelStyle();

// Lays out words that share one size: each gets the largest size at which
// every word of the group fits its box less the margins.
struct WordJob {
    const char* picture;
    const char* text;
    bool hot;
    int nudgeY;  // extra rows down, to match where the screen puts it
    // Lines the word up with its neighbours on the screen: stands on the row
    // a picture this many rows high would give it (0: its own height)...
    int slotRows = 0;
    // ...or on this row of its picture, to share a line with text beside it
    int baseline = 0;
};

void drawWordGroup(Canvas& c, Typeface* face, const WordJob* jobs, int count, int marginX, int marginY,
                   float xScale = 1.0f);
