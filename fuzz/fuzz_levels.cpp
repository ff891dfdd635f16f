// The level file loader on any bytes: the header, the skipped block, the
// sprite table and the level records, short or long.
#include "harness.h"
#include "world/levelfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzEnterScratch();
    fuzzWriteFile("fuzz.dat", data, size);
    clearLevelTables();
    loadLevelFile("fuzz.dat");
    // Whatever arrived, a count beyond the record's array is for the
    // game to reject; the loader only has to keep inside its tables.
    return 0;
}
