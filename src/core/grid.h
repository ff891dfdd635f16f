// The grid of the playfield and the conversions between its cells and the
// pixels of the screen.
#pragma once
#include <cstdint>

constexpr int TILE_SIZE = 40;
constexpr int MAP_COLUMNS = 15;
constexpr int MAP_ROWS = 11;
// Where cell (0, 0) starts on the screen, inside the border.
constexpr int32_t FIELD_LEFT = 20;
constexpr int32_t FIELD_TOP = 20;

// True when (column, row) is a cell of the grid.
inline bool onGrid(int32_t column, int32_t row)
{
    return column >= 0 && column < MAP_COLUMNS && row >= 0 && row < MAP_ROWS;
}

// The screen position of a cell's top-left corner.
constexpr int32_t columnX(int32_t column) { return TILE_SIZE * column + FIELD_LEFT; }
constexpr int32_t rowY(int32_t row) { return TILE_SIZE * row + FIELD_TOP; }
// Either of them, for code that walks a lane along whichever axis.
static_assert(FIELD_LEFT == FIELD_TOP, "a lane starts at the same offset on both axes");
constexpr int32_t laneOrigin(int32_t lane) { return TILE_SIZE * lane + FIELD_LEFT; }

// The corner of the last cell on each axis: a cell-sized box lies on the
// field while its corner is from (FIELD_LEFT, FIELD_TOP) to here.
constexpr int32_t FIELD_LAST_X = columnX(MAP_COLUMNS - 1);
constexpr int32_t FIELD_LAST_Y = rowY(MAP_ROWS - 1);

// The cell holding a pixel, rounded toward zero like any C division, so a
// pixel a little left of or above the grid still gives cell 0.
constexpr int32_t columnAt(int32_t x) { return (x - FIELD_LEFT) / TILE_SIZE; }
constexpr int32_t rowAt(int32_t y) { return (y - FIELD_TOP) / TILE_SIZE; }

// The cell under the centre of a cell-sized box whose corner is at x or y:
// the half cell to the centre and the field's offset cancel out.
static_assert(FIELD_LEFT == TILE_SIZE / 2 && FIELD_TOP == TILE_SIZE / 2, "the field starts half a cell in");
constexpr int32_t columnUnder(int32_t x) { return x / TILE_SIZE; }
constexpr int32_t rowUnder(int32_t y) { return y / TILE_SIZE; }
