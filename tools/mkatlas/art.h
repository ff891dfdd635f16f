// The painters of the atlas, one file per family of pictures.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "mkatlas/image.h"
#include "core/atlas.h"
#include "mkatlas/lettering.h"
#include "mkatlas/painter.h"

struct Fonts {
    Typeface* sans;   // the font named on the command line
    Typeface* serif;  // for the title; the sans face when no serif is found
    Typeface* mono;   // slab forms of the narrow letters; the sans face when missing
};

// The dark rim around sprites: never pure black, which is background.
constexpr Rgb OUTLINE = rgb(12, 9, 18);

// Paints sprite number n at its place in the layout; paint sees a layer in
// design units of one atlas pixel each (40 x 40 for a playfield sprite).
void putSprite(Canvas& c, int n, const std::function<void(Layer&)>& paint, bool outlined = true);
AtlasRect pictureBox(const char* name);

void drawFont(Canvas& c, Fonts& f);
void drawWords(Canvas& c, Fonts& f);       // menu, key, option and heading words
void drawOverlays(Canvas& c, Fonts& f);    // pause, life lost, level done, game end
void drawStatusPieces(Canvas& c, Fonts& f);
void drawSplash(Canvas& c, Fonts& f);
void drawBanner(Canvas& c, Fonts& f);

void drawTiles(Canvas& c);    // floor, walls, exits, the border block
void drawBombs(Canvas& c);    // burning and swelling bombs, flames, sparks
void drawItems(Canvas& c);    // bonus items, hearts, death mark, shield ring
void drawPlayer(Canvas& c);
void drawMonster(Canvas& c);

// Shared shapes.
void paintBomb(Layer& l, float cx, float cy, float r, float glow, int sparkPhase);
void paintStoneBlock(Layer& l, float x0, float y0, float x1, float y1, Rgb base, int seed);

// The icon at size x size pixels (the window's is 64), RGBA, row 0 first.
std::vector<uint8_t> drawIcon(int size);
constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};
// The page's, for a phone's home screen and its splash.
constexpr int WEB_ICON_SIZES[] = {192, 512};
