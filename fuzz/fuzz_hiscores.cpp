// The table of scores: any file loaded, a score entered with a typed name,
// the table saved. What is on disk afterwards must be the ten records as
// the game holds them, followed by whatever the old file held past them.
//
// Input: one byte of key count K, four bytes of score, K key bytes, then
// the old hiscores.dat.
#include <cstring>
#include <vector>
#include "core/keys.h"
#include "app/input.h"
#include "app/states.h"
#include "harness.h"
#include "runner.h"
#include "ui/hiscores.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    fuzzEnterScratch();
    if (!started)
        started = runnerStart("");
    if (size < 5)
        return 0;
    size_t keyCount = data[0] % 48;
    if (size < 5 + keyCount)
        return 0;
    const uint8_t* keys = data + 5;
    const uint8_t* file = keys + keyCount;
    size_t fileSize = size - 5 - keyCount;

    fuzzWriteFile("hiscores.dat", file, fileSize);
    clearHiscores();
    loadHiscores();
    world.score = (uint32_t)data[1] | (uint32_t)data[2] << 8 | (uint32_t)data[3] << 16 | (uint32_t)data[4] << 24;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_RETURN);
    if (session.gameState != STATE_ENTER_NAME)
        return 0;
    for (size_t i = 0; i < keyCount; i++)
        if (keys[i] != VK_RETURN)
            routeKey(keys[i]);
    routeKey(VK_RETURN);

    std::vector<uint8_t> saved(HISCORE_FILE_BYTES + fileSize + 1);
    size_t got = fuzzReadFile("hiscores.dat", saved.data(), saved.size());
    size_t tail = fileSize > (size_t)HISCORE_FILE_BYTES ? fileSize - HISCORE_FILE_BYTES : 0;
    fuzzCheck(got == HISCORE_FILE_BYTES + tail, "the saved table has the wrong length");
    for (int k = 0; k < HISCORE_ROWS; k++) {
        const uint8_t* record = saved.data() + k * HISCORE_RECORD_BYTES;
        fuzzCheck(memcmp(record, hiscoreTable[k].name, HISCORE_NAME_BYTES) == 0, "a saved name differs");
        uint32_t s = record[20] | record[21] << 8 | record[22] << 16 | (uint32_t)record[23] << 24;
        fuzzCheck(s == hiscoreTable[k].score, "a saved score differs");
    }
    fuzzCheck(memcmp(saved.data() + HISCORE_FILE_BYTES, file + HISCORE_FILE_BYTES, tail) == 0,
              "the old file's tail was not kept");
    return 0;
}
