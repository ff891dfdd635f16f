// The page's files: the game's data is packed into the build, and the kept
// files live in the browser's storage (w_storage.js), read back before the
// game starts and stored after each save. The storage takes a store whole
// or not at all, so a page closed during one keeps the old file or the new.
#include <emscripten.h>
#include <cstdio>
#include <string>
#include "platform/folders.h"
#include "platform/web/w_local.h"
#include "platform/web/web.h"

static void (*whenReady)() = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void webSavedLoaded()
{
    if (whenReady)
        whenReady();
}

// Without storage (a private window, a page opened from a file) the game
// plays, and its table lasts until the page closes.
EM_JS(void, loadFromStorage, (const char* folder), {
    Module.quenzarStorage.load(UTF8ToString(folder), function() { _webSavedLoaded(); });
});

EM_JS(void, writeToStorage, (), {
    Module.quenzarStorage.store();
});

void webLoadSaved(void (*ready)())
{
    whenReady = ready;
    filesOnReplace(webStoreSaved);
    loadFromStorage(WEB_SAVE_FOLDER);
}

void webStoreSaved()
{
    writeToStorage();
}

bool webKeepDataFile(const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = std::string(WEB_DATA_FOLDER) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The page copies a late file into this buffer, then says it has arrived.
static std::vector<uint8_t> lateFile;
static void (*lateArrived)(const uint8_t*, uint32_t) = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* webLateFileBuffer(uint32_t size)
{
    lateFile.assign(size, 0);
    return lateFile.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void webLateFileArrived()
{
    if (lateArrived)
        lateArrived(lateFile.data(), (uint32_t)lateFile.size());
    lateFile = std::vector<uint8_t>();
}

void webOnLateFile(void (*arrived)(const uint8_t* bytes, uint32_t size))
{
    lateArrived = arrived;
}
