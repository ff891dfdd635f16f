// mkatlas OUTDIR FONT.ttf [TRUECOLOUR.ppm]: paints the game's one picture, the sprite atlas,
// with its sprite table, the window icon and the desktop icons. The output depends only on the
// font, so every run writes the same bytes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mkatlas/art.h"
#include "mkatlas/palette.h"
#include "png/png_file.h"

AtlasRect pictureBox(const char* name)
{
    const NamedRect* p = findPicture(name);
    if (!p) {
        std::fprintf(stderr, "mkatlas: no picture named %s\n", name);
        return {0, 0, 1, 1};
    }
    return p->rect;
}

void putSprite(Canvas& c, int n, const std::function<void(Layer&)>& paint, bool outlined)
{
    const SpritePlace* s = findSprite(n);
    if (!s) {
        std::fprintf(stderr, "mkatlas: sprite %d has no place\n", n);
        return;
    }
    Layer l(s->width, s->height, float(s->width));
    paint(l);
    stamp(c, l, s->left, s->top, outlined ? &OUTLINE : nullptr);
}

std::vector<uint8_t> drawIcon(int size)
{
    Layer l(size, size, 40, 6);
    paintBomb(l, 18, 25, 13.0f, 0, 1);
    std::vector<Rgba> px = resolve(l);
    std::vector<uint8_t> out;
    for (const Rgba& p : px) {
        float a = p.a > 0 ? p.a : 1;
        out.push_back(uint8_t(std::lround(clamp01(p.r / a) * 255)));
        out.push_back(uint8_t(std::lround(clamp01(p.g / a) * 255)));
        out.push_back(uint8_t(std::lround(clamp01(p.b / a) * 255)));
        out.push_back(uint8_t(std::lround(clamp01(p.a) * 255)));
    }
    return out;
}

static std::vector<uint8_t> spriteTable()
{
    std::vector<uint8_t> t(size_t(SPRITE_COUNT) * 16, 0);
    for (const SpritePlace& s : SPRITES) {
        int32_t v[4] = {s.left, s.top, s.width, s.height};
        for (int i = 0; i < 4; i++)
            for (int b = 0; b < 4; b++) t[size_t(s.number) * 16 + i * 4 + b] = uint8_t(uint32_t(v[i]) >> (8 * b));
    }
    return t;
}

static bool saveIcon(const std::string& dir, int size)
{
    return writePng((dir + "/icon-" + std::to_string(size) + ".png").c_str(), drawIcon(size).data(), size, size, 4,
                    true);
}

static bool save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mkatlas: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// The title face and the slab letters sit beside the given face when the
// font family is installed.
static std::string beside(const std::string& font, const char* name)
{
    size_t slash = font.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : font.substr(0, slash + 1);
    return dir + name;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkatlas OUTDIR FONT.ttf\n");
        return 2;
    }
    std::string dir = argv[1];
    Fonts fonts;
    fonts.sans = openTypeface(argv[2]);
    if (!fonts.sans) {
        std::fprintf(stderr, "mkatlas: cannot open font %s\n", argv[2]);
        return 1;
    }
    fonts.serif = openTypeface(beside(argv[2], "DejaVuSerif-Bold.ttf").c_str());
    if (!fonts.serif) fonts.serif = fonts.sans;
    fonts.mono = openTypeface(beside(argv[2], "DejaVuSansMono-Bold.ttf").c_str());
    if (!fonts.mono) fonts.mono = fonts.sans;

    Canvas c(ATLAS_WIDTH, ATLAS_HEIGHT);
    drawSplash(c, fonts);
    drawBanner(c, fonts);
    drawWords(c, fonts);
    drawFont(c, fonts);
    drawStatusPieces(c, fonts);
    drawOverlays(c, fonts);
    drawTiles(c);
    drawItems(c);
    drawBombs(c);
    drawPlayer(c);
    drawMonster(c);

    // the patches the game copies to draw nothing, and the rows the splash
    // and the banner share, stay background whatever was painted near them
    for (const NamedRect& p : ATLAS_BLANKS)
        for (int y = p.rect.top; y < p.rect.bottom; y++)
            for (int x = p.rect.left; x < p.rect.right; x++) c.at(x, y) = {0, 0, 0};
    AtlasRect banner = pictureBox("banner"), splash = pictureBox("splash");
    for (int y = banner.top; y < splash.bottom; y++)
        for (int x = splash.left; x < splash.right; x++) c.at(x, y) = {0, 0, 0};

    // a third argument: where to put the painting before it lost colours
    if (argc > 3) {
        std::vector<uint8_t> ppm;
        std::string head = "P6\n640 1760\n255\n";
        ppm.assign(head.begin(), head.end());
        for (const Rgb& p : c.px)
            for (float v : {p.r, p.g, p.b}) ppm.push_back(uint8_t(std::lround(clamp01(v) * 255)));
        save(argv[3], ppm);
    }
    IndexedAtlas atlas = quantise(c);
    bool ok = save(dir + "/atlas.dib", encodeDib(atlas, ATLAS_WIDTH, ATLAS_HEIGHT));
    ok = save(dir + "/sprites.bin", spriteTable()) && ok;
    ok = save(dir + "/icon.rgba", drawIcon(64)) && ok;
    // The desktop's icons, painted at each size rather than scaled.
    for (int size : ICON_SIZES)
        ok = saveIcon(dir, size) && ok;
    for (int size : WEB_ICON_SIZES)
        ok = saveIcon(dir, size) && ok;
    if (fonts.serif != fonts.sans) closeTypeface(fonts.serif);
    if (fonts.mono != fonts.sans) closeTypeface(fonts.mono);
    closeTypeface(fonts.sans);
    return ok ? 0 : 1;
}
