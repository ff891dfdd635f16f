// What the page's level editor asks of the game: a pack read and held to
// the game's own rules, and each cell of the notation drawn with the
// game's own atlas. Nothing here touches the game that runs beside it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "core/atlas.h"
#include "core/levelrules.h"
#include "core/levels.h"
#include "core/levelsource.h"
#include "display/display.h"
#include "display/surface/surface.h"

namespace {

std::string input, answer;

// The name and the text editorInput() holds.
std::string inputName()
{
    return input.substr(0, input.find('\n'));
}

std::string inputText()
{
    size_t end = input.find('\n');
    return end == std::string::npos ? "" : std::string(input.c_str() + end + 1);
}

// The fault lines, one a line: "LEVEL\tLINE\tCOLUMN\tON_CELL\tFILE:LINE:COLUMN: level N TEXT",
// ON_CELL 1 for a fault about the object on that cell.
void addFaults(const std::vector<LevelFault>& faults, const std::string& file)
{
    for (const LevelFault& f : faults)
        answer += std::to_string(f.level) + "\t" + std::to_string(f.line) + "\t" + std::to_string(f.column) + "\t"
                  + (f.onCell ? "1\t" : "0\t") + faultLine(file, f) + "\n";
}

char cellChar(const SourceLevel& level, int column, int row)
{
    int32_t object = OBJ_NONE;
    for (const SourceObject& o : level.objects)
        if (o.column == column && o.row == row)
            object = o.kind;
    for (const CellNotation& n : LEVEL_NOTATION)
        if (n.tile == level.grid[row][column] && n.object == object)
            return n.ch;
    return '?';
}

const int32_t OBJECT_SPRITES[][2] = {
    {OBJ_PLAYER, SPRITE_PLAYER_DOWN}, {OBJ_MONSTER, SPRITE_MONSTER_DOWN}, {OBJ_EXIT, SPRITE_EXIT},
    {OBJ_BLAST_POWER, SPRITE_BLAST_POWER}, {OBJ_EXTRA_BOMB, SPRITE_EXTRA_BOMB}, {OBJ_SHIELD, SPRITE_SHIELD_ITEM},
    {OBJ_EXTRA_LIFE, SPRITE_EXTRA_LIFE},
};

int32_t objectSprite(int32_t object)
{
    for (const auto& o : OBJECT_SPRITES)
        if (o[0] == object)
            return o[1];
    return -1;
}

Bitmap* atlas = nullptr;
uint8_t picture[TILE_SIZE * TILE_SIZE * 4];

// Sprite n over the picture, its transparent pixels left out; `shrink` 2
// draws it at half size in the middle, as an item a wall still hides.
void drawSprite(int32_t n, int shrink)
{
    const SpritePlace* s = findSprite(n);
    if (!s)
        return;
    int offset = (TILE_SIZE - TILE_SIZE / shrink) / 2;
    for (int y = 0; y < TILE_SIZE / shrink; y++)
        for (int x = 0; x < TILE_SIZE / shrink; x++) {
            int sx = s->left + x * shrink, sy = s->top + y * shrink;
            if (sx >= atlas->width || sy >= atlas->height)
                continue;
            uint8_t index = atlas->pixels[(size_t)sy * atlas->width + sx];
            // The game matches the atlas's colours to its display's, whose
            // first entry, black, is the transparent one.
            PaletteEntry c = atlas->colours[index];
            if (c.red == 0 && c.green == 0 && c.blue == 0 && n != SPRITE_FLOOR)
                continue;
            uint8_t* p = &picture[((y + offset) * TILE_SIZE + x + offset) * 4];
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = 255;
        }
}

}  // namespace

extern "C" {

// Room for `size` bytes and a NUL, handed to the calls below: the file's
// name for the fault lines, a line feed, then the pack's text.
char* editorInput(uint32_t size)
{
    input.assign(size + 1, '\0');
    return input.data();
}

// The pack in editorInput(), as the editor writes it, read and held to the
// rules: its fault lines, none when it may be played. Its grids are always
// whole, so the rules are held even to levels whose code or text is not.
const char* editorCheck()
{
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(inputText(), 1, LEVEL_COUNT, &levels, &faults);
    checkLevels(levels, &faults);
    answer.clear();
    addFaults(faults, inputName());
    return answer.c_str();
}

// The pack in editorInput() as the editor holds it: a line "levels N",
// then each level's code, text and 11 rows, a line each; or, for a file
// the notation refuses, "faults" and its fault lines.
const char* editorRead()
{
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(inputText(), 1, LEVEL_COUNT, &levels, &faults);
    answer.clear();
    if (!faults.empty()) {
        answer = "faults\n";
        addFaults(faults, inputName());
        return answer.c_str();
    }
    answer = "levels " + std::to_string(levels.size()) + "\n";
    for (const SourceLevel& level : levels) {
        answer += level.code + "\n" + level.text + "\n";
        for (int row = 0; row < MAP_ROWS; row++) {
            for (int column = 0; column < MAP_COLUMNS; column++)
                answer += cellChar(level, column, row);
            answer += "\n";
        }
    }
    return answer.c_str();
}

// Every character of the notation, in the order of its table.
const char* editorNotation()
{
    answer.clear();
    for (const CellNotation& n : LEVEL_NOTATION)
        answer += n.ch;
    return answer.c_str();
}

// The cell `ch` drawn as TILE_SIZE square RGBA pixels, row 0 first: the
// tile on floor and the object over it, an item under a wall small on it.
// Null for a character of no cell, or without the atlas.
const uint8_t* editorCellPicture(int ch)
{
    const CellNotation* n = findCellNotation((char)ch);
    if (!atlas)
        atlas = loadBitmap(ATLAS_RESOURCE_ID);
    if (!n || !atlas)
        return nullptr;
    memset(picture, 0, sizeof picture);
    drawSprite(SPRITE_FLOOR, 1);
    if (n->tile != SPRITE_FLOOR)
        drawSprite(n->tile, 1);
    if (n->object != OBJ_NONE)
        drawSprite(objectSprite(n->object), n->tile == SPRITE_FLOOR ? 1 : 2);
    return picture;
}

}  // extern "C"
