// The table of scores and its file: read, placed into and merged back
// under the lock, so two games never lose each other's names.
#include "save/scores.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "platform/platform.h"

HiscoreEntry hiscoreTable[HISCORE_ROWS];
int32_t hiscoreRow = 0;

// Not reset with the table: it follows the levels chosen at start.
static std::string hiscoreFile = "hiscores.dat";
constexpr size_t PADDED_NAME = 8;

void useHiscoreFile(const std::string& name)
{
    hiscoreFile = name;
}

const char* hiscoreFileName()
{
    return hiscoreFile.c_str();
}

// The table's bytes as they were on disk when this game last read or
// wrote them, so a save can tell whether another game has saved since.
struct TableBytes {
    bool exists;
    size_t length;
    uint8_t bytes[HISCORE_FILE_BYTES];
};
static TableBytes lastSeen;
static bool carried = false;  // the table came with a recording: no file is read or saved


void clearHiscores()
{
    memset(hiscoreTable, 0, sizeof hiscoreTable);
    hiscoreRow = 0;
    memset(&lastSeen, 0, sizeof lastSeen);
    carried = false;
}

// The name is what comes before the first NUL of its 20 bytes. The bytes
// after it are the rest of the stored record and are kept as they are, so a
// save gives back what the file held; only a short name is padded.
static void tidyName(HiscoreEntry& e)
{
    size_t len = strnlen(e.name, HISCORE_NAME_BYTES);
    if (len >= PADDED_NAME)
        return;
    while (len < PADDED_NAME)
        e.name[len++] = ' ';
    e.name[len] = 0;
}

static TableBytes readTableBytes(FILE* f)
{
    TableBytes t = {};
    t.exists = f != nullptr;
    if (f)
        t.length = fread(t.bytes, 1, sizeof t.bytes, f);
    return t;
}

static bool sameBytes(const TableBytes& a, const TableBytes& b)
{
    return a.exists == b.exists && a.length == b.length && memcmp(a.bytes, b.bytes, a.length) == 0;
}

// The load's reading, into any table: what the file does not reach keeps
// its earlier value.
static void readRecords(const TableBytes& t, HiscoreEntry* table)
{
    for (size_t k = 0; k < (size_t)HISCORE_ROWS; k++) {
        HiscoreEntry& e = table[k];
        size_t at = k * HISCORE_RECORD_BYTES;
        for (size_t i = 0; i < (size_t)HISCORE_NAME_BYTES && at + i < t.length; i++)
            e.name[i] = (char)t.bytes[at + i];
        at += HISCORE_NAME_BYTES;
        for (size_t i = 0; i < 4 && at + i < t.length; i++)
            e.score = (e.score & ~(0xFFu << (8 * i))) | ((uint32_t)t.bytes[at + i] << (8 * i));
        tidyName(e);
    }
}

void loadHiscores()
{
    if (carried)
        return;
    FILE* f = platformOpenRead(hiscoreFile.c_str());
    if (!f)
        return;
    lastSeen = readTableBytes(f);
    fclose(f);
    readRecords(lastSeen, hiscoreTable);
}

std::string hiscoreFileBytes()
{
    return std::string((const char*)lastSeen.bytes, lastSeen.exists ? lastSeen.length : 0);
}

void useCarriedHiscores(const std::string& bytes)
{
    clearHiscores();
    carried = true;
    lastSeen.exists = true;
    lastSeen.length = bytes.size() < sizeof lastSeen.bytes ? bytes.size() : sizeof lastSeen.bytes;
    memcpy(lastSeen.bytes, bytes.data(), lastSeen.length);
    readRecords(lastSeen, hiscoreTable);
}

static TableBytes bytesOf(const HiscoreEntry* table)
{
    TableBytes t = {};
    t.exists = true;
    t.length = HISCORE_FILE_BYTES;
    for (int k = 0; k < HISCORE_ROWS; k++) {
        uint8_t* r = t.bytes + k * HISCORE_RECORD_BYTES;
        memcpy(r, table[k].name, HISCORE_NAME_BYTES);
        for (int i = 0; i < 4; i++)
            r[HISCORE_NAME_BYTES + i] = (uint8_t)(table[k].score >> (8 * i));
    }
    return t;
}

static bool writeRecords(FILE* f, const HiscoreEntry* table)
{
    TableBytes t = bytesOf(table);
    return fwrite(t.bytes, 1, t.length, f) == t.length;
}

// The old file is overwritten from its start and never shortened, so what
// it held beyond the ten records stays behind them.
static bool copyOldTail(FILE* out)
{
    return platformAppendTail(out, hiscoreFile.c_str(), HISCORE_FILE_BYTES);
}

// The ranking: the new entry walks down the table, swapping with every
// row it equals or beats; it stops in the first such row and pushes the
// rest down, and whatever is carried past row 9 falls off. The row it
// took, or -1 when it is below row 9.
int32_t placeEntry(HiscoreEntry* table, const HiscoreEntry& entry)
{
    if (entry.score < table[HISCORE_ROWS - 1].score)
        return -1;
    HiscoreEntry carried = entry;
    int32_t first = -1;
    for (int32_t k = 0; k < HISCORE_ROWS; k++) {
        if (table[k].score <= carried.score) {
            HiscoreEntry t = table[k];
            table[k] = carried;
            carried = t;
            if (first < 0)
                first = k;
        }
    }
    return first;
}

static void notSaved(const char* why)
{
    fprintf(stderr, "quenzar: the table of scores was not saved to %s: %s\n", hiscoreFile.c_str(), why);
}

// Another game may have saved since this one read the table, so the save
// reads it again under the replace's lock and puts this game's entry (the
// row of the name just typed) into the table as it is now; the merged
// table is written beside the old file and swapped in whole, so a crash
// halfway leaves the old table or the new one. Whatever is not saved is
// said, with why.
void saveHiscores()
{
    // A carried table already holds the entry the name entry placed.
    if (carried || hiscoreRow < 0 || hiscoreRow >= HISCORE_ROWS)
        return;
    HiscoreEntry entry = hiscoreTable[hiscoreRow];
    FILE* out = platformBeginReplace(hiscoreFile.c_str());
    if (!out) {
        notSaved(platformFileError());
        return;
    }
    HiscoreEntry merged[HISCORE_ROWS] = {};
    errno = 0;
    FILE* in = platformOpenRead(hiscoreFile.c_str());
    if (!in && errno != ENOENT) {
        // A table that is there but cannot be read is never written over.
        std::string why = std::string("it cannot be read: ") + strerror(errno);
        platformFinishReplace(out, hiscoreFile.c_str(), false);
        notSaved(why.c_str());
        return;
    }
    TableBytes now = readTableBytes(in);
    if (in)
        fclose(in);
    // A file as this game last saw it gets the table the name entry
    // showed, row for row, even when the file's scores are out of order.
    int32_t row = hiscoreRow;
    if (sameBytes(now, lastSeen)) {
        memcpy(merged, hiscoreTable, sizeof merged);
    } else {
        readRecords(now, merged);
        row = placeEntry(merged, entry);
    }
    lastSeen = now;
    if (row < 0) {
        platformFinishReplace(out, hiscoreFile.c_str(), false);
        memcpy(hiscoreTable, merged, sizeof hiscoreTable);
        fprintf(stderr, "quenzar: the score %u was not saved: other games have since filled the table with better ones\n",
                entry.score);
        return;
    }
    memcpy(hiscoreTable, merged, sizeof hiscoreTable);
    hiscoreRow = row;
    errno = 0;
    bool ok = writeRecords(out, merged) && copyOldTail(out);
    int writeError = errno;
    if (!platformFinishReplace(out, hiscoreFile.c_str(), ok)) {
        notSaved(ok ? platformFileError() : writeError ? strerror(writeError) : "it could not be written whole");
        return;
    }
    lastSeen = bytesOf(merged);
}
