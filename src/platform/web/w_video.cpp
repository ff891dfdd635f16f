// The page's canvas: the frame turned into RGBA with its palette, and only
// the rows that changed put on the canvas.
#include <emscripten.h>
#include <cstring>
#include "platform/convert.h"
#include "platform/web/w_local.h"

static uint32_t rgba[PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT];
static uint8_t shown[PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT];
static uint32_t shownColours[256];
static bool open = false;
static bool redrawAll = true;
uint32_t webFramesShown = 0;

EM_JS(int, openCanvas, (), {
    var canvas = Module.canvas;
    var context = canvas && canvas.getContext("2d", {alpha: false});
    if (!context)
        return 0;
    Module.quenzarContext = context;
    return 1;
});

// The canvas is the picture's size; the page scales it.
EM_JS(void, putRows, (const uint32_t* pixels, int x, int y, int w, int h), {
    var image = Module.quenzarImage;
    if (!image || image.data.buffer !== HEAPU8.buffer) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
        Module.quenzarImage = image;
    }
    Module.quenzarContext.putImageData(image, 0, 0, x, y, w, h);
});

bool platformOpenDisplay()
{
    if (!openCanvas()) {
        webFailed("the page has no canvas to draw on");
        return false;
    }
    open = true;
    redrawAll = true;
    return true;
}

void platformCloseDisplay()
{
    open = false;
}

bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256])
{
    webFramesShown++;
    if (!open)
        return true;
    // Bytes red, green, blue, alpha in memory: the canvas's order.
    uint32_t colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = 0xFF000000u | (uint32_t)palette[i].blue << 16 | (uint32_t)palette[i].green << 8 | palette[i].red;
    bool all = redrawAll || memcmp(colours, shownColours, sizeof colours) != 0;
    memcpy(shownColours, colours, sizeof colours);
    redrawAll = false;
    PixelTarget target = {rgba, PLATFORM_FRAME_WIDTH * 4, PLATFORM_FRAME_WIDTH, PLATFORM_FRAME_HEIGHT};
    static DrawnRect drawn[PLATFORM_FRAME_HEIGHT];
    int count = convertChanges(target, placeIn(PLATFORM_FRAME_WIDTH, PLATFORM_FRAME_HEIGHT), pixels, shown, all,
                               colours, drawn);
    if (count == 0)
        return true;
    // One put of the box around what changed: each put costs the browser
    // far more than the rows between.
    int left = drawn[0].x, top = drawn[0].y, right = left + drawn[0].w, bottom = top + drawn[0].h;
    for (int i = 1; i < count; i++) {
        left = drawn[i].x < left ? drawn[i].x : left;
        top = drawn[i].y < top ? drawn[i].y : top;
        right = drawn[i].x + drawn[i].w > right ? drawn[i].x + drawn[i].w : right;
        bottom = drawn[i].y + drawn[i].h > bottom ? drawn[i].y + drawn[i].h : bottom;
    }
    putRows(rgba, left, top, right - left, bottom - top);
    return true;
}
