// The level file loader on any bytes: the header, the skipped block, the
// sprite table and the level records, short or long.
#include "harness.h"
#include "world/levelfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzEnterScratch();
    // From memory, as a file holding the bytes reads: writing and opening
    // a real one cost more than the loading.
    FILE* f = fuzzOpenBytes(data, size);
    clearLevelTables();
    // The loader must keep inside its tables whatever the file claims; an
    // odd record is for setting up a level to cope with (the play target).
    readLevelFile(f);
    fclose(f);
    return 0;
}
