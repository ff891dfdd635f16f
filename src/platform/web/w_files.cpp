// The page's files: the game's data is packed into the build, and the table
// lives in the browser's storage (IndexedDB), read back before the game
// starts and written after each save. The storage takes a sync whole or
// not at all, so a page closed during one keeps the old table or the new.
#include <emscripten.h>
#include "platform/folders.h"
#include "platform/web/w_local.h"

static void (*whenReady)() = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void webSavedLoaded()
{
    if (whenReady)
        whenReady();
}

// Without storage (a private window, a page opened from a file) the game
// plays, and its table lasts until the page closes.
EM_JS(void, loadFromStorage, (const char* folder), {
    Module.quenzarStore = {busy: false, again: false};
    try {
        FS.mkdir(UTF8ToString(folder));
        FS.mount(IDBFS, {}, UTF8ToString(folder));
    } catch (e) {
        console.warn("quenzar: the table of scores will not be kept: " + e);
        _webSavedLoaded();
        return;
    }
    FS.syncfs(true, function(error) {
        if (error)
            console.warn("quenzar: the table of scores could not be read back: " + error);
        _webSavedLoaded();
    });
});

// One sync at a time; a save made during one is stored by the next.
EM_JS(void, writeToStorage, (), {
    var store = Module.quenzarStore;
    if (store.busy) {
        store.again = true;
        return;
    }
    store.busy = true;
    var done = function(error) {
        if (error)
            console.warn("quenzar: the table of scores could not be stored: " + error);
        if (store.again) {
            store.again = false;
            FS.syncfs(false, done);
            return;
        }
        store.busy = false;
        if (Module.quenzarStored)
            Module.quenzarStored();
    };
    FS.syncfs(false, done);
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
