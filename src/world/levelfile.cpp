// The level file read into the sprite rectangles and the level records.
#include "world/levelfile.h"
#include <bit>
#include <cstdio>
#include <cstring>
#include "core/bytes.h"
#include "platform/platform.h"

SpriteRect spriteRectTable[SPRITE_COUNT];
LevelRecord levelTable[LEVEL_COUNT];
int32_t levelCount = LEVEL_COUNT;
bool levelFileShort = false;

void clearLevelTables()
{
    memset(spriteRectTable, 0, sizeof spriteRectTable);
    memset(levelTable, 0, sizeof levelTable);
    levelCount = LEVEL_COUNT;
    levelFileShort = false;
}

// One read of the file: how many bytes arrived, or -1 on a read error. A
// short read is not an error; what the file does not reach keeps its zero.
static long readField(FILE* f, void* dst, size_t length)
{
    size_t n = fread(dst, 1, length, f);
    if (n < length && ferror(f))
        return -1;
    return (long)n;
}

// The file is little-endian; read into bytes and convert, so the in-memory
// layout is the compiler's and the file layout is the file's.
static long readInts(FILE* f, int32_t* dst, size_t count)
{
    uint8_t bytes[SPRITE_TABLE_BYTES];
    long total = 0;
    while (count > 0) {
        size_t chunk = count < sizeof bytes / 4 ? count : sizeof bytes / 4;
        memset(bytes, 0, chunk * 4);
        long n = readField(f, bytes, chunk * 4);
        if (n < 0)
            return -1;
        // A partly read int keeps the bytes that arrived, like the raw read would.
        size_t whole = ((size_t)n + 3) / 4;
        // Where the machine's order is the file's, a copy is the conversion.
        if constexpr (std::endian::native == std::endian::little)
            memcpy(dst, bytes, whole * 4);
        else
            for (size_t i = 0; i < whole; i++)
                dst[i] = (int32_t)readLe32(bytes + 4 * i);
        total += n;
        if ((size_t)n < chunk * 4)
            return total;
        dst += chunk;
        count -= chunk;
    }
    return total;
}

// Record fields in file order. Returns false after a read error; *extraRead
// is the count of bytes the read of `extra` delivered.
static bool readLevel(FILE* f, LevelRecord* level, long* extraRead)
{
    *extraRead = 0;
    if (readField(f, level->code, sizeof level->code) < 0)
        return false;
    if (readField(f, level->text, sizeof level->text) < 0)
        return false;
    if (readInts(f, &level->grid[0][0], MAP_ROWS * MAP_COLUMNS) < 0)
        return false;
    if (readInts(f, &level->objects[0].column, MAX_LEVEL_OBJECTS * 3) < 0)
        return false;
    if (readField(f, &level->objectCount, 1) < 0)
        return false;
    long n = readInts(f, &level->extra, 1);
    if (n < 0)
        return false;
    *extraRead = n;
    return true;
}

int readLevelFile(FILE* f)
{
    char fileText[30];
    uint8_t codeKey;  // scrambles the level codes, which the game never reads
    int32_t blockLength = 0;
    if (readField(f, fileText, sizeof fileText) < 0 || readField(f, &codeKey, 1) < 0
        || readInts(f, &blockLength, 1) < 0)
        return 0;
    // A negative length has no meaning: no block is skipped.
    if (blockLength > 0 && fseek(f, blockLength, SEEK_CUR) != 0)
        return 0;
    long spriteBytes = readInts(f, &spriteRectTable[0].left, SPRITE_COUNT * 4);
    if (spriteBytes < 0)
        return 0;

    if (spriteBytes > 0) {
        for (int k = 0; k < LEVEL_COUNT; k++) {
            long extraRead;
            if (!readLevel(f, &levelTable[k], &extraRead)) {
                clearerr(f);
                continue;
            }
            if (extraRead == 0)
                break;
        }
    }
    // A whole file delivers its last record's last byte without reaching
    // its end.
    levelFileShort = feof(f) != 0;
    return 1;
}

int readLevelBytes(const std::vector<uint8_t>& bytes)
{
    FILE* f = fmemopen((void*)bytes.data(), bytes.size(), "rb");
    if (!f)
        return 0;
    int loaded = readLevelFile(f);
    fclose(f);
    return loaded;
}

std::vector<uint8_t> spriteTableBytes()
{
    std::vector<uint8_t> bytes;
    for (const SpriteRect& s : spriteRectTable)
        for (int32_t v : {s.left, s.top, s.width, s.height})
            for (int i = 0; i < 4; i++)
                bytes.push_back((uint8_t)((uint32_t)v >> (8 * i)));
    return bytes;
}

int loadLevelFile(const char* path)
{
    FILE* f = platformOpenRead(path);
    if (!f)
        return 0;
    int loaded = readLevelFile(f);
    fclose(f);
    return loaded;
}
