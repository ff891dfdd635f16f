// The frame on a screen of 32-bit pixels: where it goes for each size of
// window, every screen pixel the colour of the game pixel under it, and the
// pointer's way back.
#include <gtest/gtest.h>
#include <vector>
#include "platform/convert.h"

namespace {

TEST(Placement, WholeScalesCentredAndTheHeightFilledWhereTheyLeaveTooMuch)
{
    struct Case {
        int width, height;
        Placement want;
    };
    // Width 1920 at scale 2 leaves 640 columns, 320 on each side, and 1080 rows leave 60 above and
    // below. Scale 0 marks a picture stretched to the window's height: 800 rows give 800 * 640 /
    // 480 = 1066 columns, rounded down, and a left margin of 107.
    const Case cases[] = {
        {640, 480, {1, 0, 0, 640, 480}},
        {1280, 960, {2, 0, 0, 1280, 960}},
        {1920, 1080, {2, 320, 60, 1280, 960}},
        {2560, 1440, {3, 320, 0, 1920, 1440}},
        {3840, 2160, {4, 640, 120, 2560, 1920}},
        {1400, 1000, {2, 60, 20, 1280, 960}},
        {1366, 768, {0, 171, 0, 1024, 768}},   // scale 1 would leave 288 of 768 rows unused
        {1280, 800, {0, 107, 0, 1066, 800}},
        {600, 400, {1, 0, 0, 640, 480}},       // smaller than the picture: cut, not shrunk
    };
    for (const Case& c : cases) {
        Placement p = placeIn(c.width, c.height);
        EXPECT_EQ(p.scale, c.want.scale) << c.width << "x" << c.height;
        EXPECT_EQ(p.left, c.want.left) << c.width << "x" << c.height;
        EXPECT_EQ(p.top, c.want.top) << c.width << "x" << c.height;
        EXPECT_EQ(p.width, c.want.width) << c.width << "x" << c.height;
        EXPECT_EQ(p.height, c.want.height) << c.width << "x" << c.height;
    }
}

// A frame whose every pixel differs from its neighbours, in a grey ramp.
struct Screen {
    int width, height;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> frame = std::vector<uint8_t>(640 * 480);
    std::vector<uint8_t> shown = std::vector<uint8_t>(640 * 480);
    uint32_t colours[256];
    // Receives the rectangles of the latest draw; the number that draw returns says how many are
    // valid.
    DrawnRect rects[480];

    // The filling colour is not in the grey ramp, whose top byte is FF, so a pixel that was not
    // drawn counts as wrong.
    Screen(int w, int h) : width(w), height(h), pixels((size_t)w * h, 0xDEADBEEF)
    {
        for (int i = 0; i < 256; i++)
            colours[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
        // Values step by 7 across and 13 down, modulo 251, so side-by-side and stacked pixels
        // differ even where the count wraps. A picture shifted by one game pixel therefore shows
        // up in wrong().
        for (size_t i = 0; i < frame.size(); i++)
            frame[i] = (uint8_t)((i % 640 * 7 + i / 640 * 13) % 251);
    }
    int draw(bool all)
    {
        PixelTarget t = {pixels.data(), (size_t)width * 4, width, height};
        return convertChanges(t, placeIn(width, height), frame.data(), shown.data(), all, colours, rects);
    }
    // Every screen pixel of the picture is the colour of the game pixel the
    // pointer there would be on.
    long wrong()
    {
        Placement p = placeIn(width, height);
        long n = 0;
        // The picture can be larger than the screen, so both loops also stop at the screen's edge.
        // Inside the picture windowToGame gives 0 to 639 and 0 to 479, which keeps the frame index
        // in range.
        for (int y = p.top; y < p.top + p.height && y < height; y++)
            for (int x = p.left; x < p.left + p.width && x < width; x++) {
                int gx = x, gy = y;
                windowToGame(p, &gx, &gy);
                n += pixels[(size_t)y * width + x] != colours[frame[(size_t)gy * 640 + gx]];
            }
        return n;
    }
};

TEST(Convert, EveryScreenPixelShowsTheGamePixelUnderIt)
{
    for (auto size : {std::pair{640, 480}, {1920, 1080}, {1366, 768}, {1280, 800}, {2560, 1440}}) {
        Screen s(size.first, size.second);
        EXPECT_GT(s.draw(true), 0);
        EXPECT_EQ(s.wrong(), 0) << size.first << "x" << size.second;
        Placement p = placeIn(size.first, size.second);
        if (p.left > 0) {
            EXPECT_EQ(s.pixels[(size_t)(p.top + 1) * s.width + p.left - 1], 0xDEADBEEFu) << "nothing left of the picture";
        }
    }
}

TEST(Convert, OnlyWhatChangedIsDrawnAgain)
{
    for (auto size : {std::pair{1920, 1080}, {1366, 768}}) {
        Screen s(size.first, size.second);
        s.draw(true);
        EXPECT_EQ(s.draw(false), 0) << "an unchanged frame draws nothing";
        // XOR with a nonzero value is sure to change the pixel: here 182 becomes 227, still a
        // valid palette index.
        s.frame[(size_t)200 * 640 + 300] ^= 0x55;
        s.frame[(size_t)201 * 640 + 310] ^= 0x55;
        int n = s.draw(false);
        ASSERT_GE(n, 1);
        Placement p = placeIn(size.first, size.second);
        int gx = 300, gy = 200;
        // The rectangle drawn holds the changed pixel's place on the screen.
        int sx = p.left + (p.scale ? gx * p.scale : gx * p.width / 640) + 1;
        // At 1920x1080 the point is (320 + 600 + 1, 60 + 400 + 1) = (921, 461); at 1366x768 it is
        // (171 + 480 + 1, 320 + 1) = (652, 321). The added 1 still lies on the same game pixel.
        int sy = p.top + (p.scale ? gy * p.scale : gy * p.height / 480) + 1;
        bool covered = false;
        for (int i = 0; i < n; i++)
            covered |= sx >= s.rects[i].x && sx < s.rects[i].x + s.rects[i].w && sy >= s.rects[i].y &&
                       sy < s.rects[i].y + s.rects[i].h;
        EXPECT_TRUE(covered) << size.first << "x" << size.second;
        // The rectangle check follows only the first changed pixel; this one also catches the
        // second if it was left stale.
        EXPECT_EQ(s.wrong(), 0) << size.first << "x" << size.second;
    }
}

TEST(Convert, ThePointerMapsBackAndOffThePicture)
{
    Placement whole = placeIn(1920, 1080), filled = placeIn(1366, 768);
    struct Case {
        const Placement* p;
        int x, y, gx, gy;
    };
    // Left of or above the picture the result is -1 at whatever distance, on each axis separately.
    // Past the right or bottom it keeps counting: (1700 - 320) / 2 = 690.
    const Case cases[] = {
        {&whole, 320, 60, 0, 0}, {&whole, 1599, 1019, 639, 479}, {&whole, 321, 61, 0, 0},
        {&whole, 10, 10, -1, -1}, {&whole, 1700, 1070, 690, 505},
        {&filled, 171, 0, 0, 0}, {&filled, 171 + 1023, 767, 639, 479}, {&filled, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // windowToGame overwrites its arguments, so copies go in and the case stays intact for the
        // messages.
        int x = c.x, y = c.y;
        windowToGame(*c.p, &x, &y);
        EXPECT_EQ(x, c.gx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.gy) << c.x << "," << c.y;
    }
}

}  // namespace
