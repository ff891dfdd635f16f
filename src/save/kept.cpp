// The kept values put in force at start-up and written back when they
// change, each file through a replace of its own, so a game killed at any
// moment keeps what was set before. Another game may share the files: a
// write reads the file again under the replace's lock and puts in only
// what this run changed.
#include "save/kept.h"
#include <cerrno>
#include <cstring>
#include "core/settings.h"
#include "platform/folders.h"
#include "platform/platform.h"

static const char* const FILE_NAMES[KEPT_FILES] = {"settings", "progress"};

// A window being resized passes through many sizes; only the one it
// comes to rest at is kept.
constexpr uint32_t WINDOW_SETTLE_MS = 500;

struct Keeping {
    bool on;
    bool progress;                              // a pack's levels are not the game's
    KeptValues seen[KEPT_FILES];                // in force at the last look
    bool changed[KEPT_FILES][KEPT_LINES_MAX];   // by this run, and not yet in the file
    bool failureSaid[KEPT_FILES];               // a file not kept is said once a run
    bool windowMoving;
    uint32_t windowMovedAt;
    // As the files left it: what a recording's start puts in force after
    // them does not choose the window.
    PlatformWindowKeep windowRead = {true, 0, 0};
};
static Keeping keeping;

void resetKept()
{
    keeping = Keeping{};
    keptWindow = {1, {0, 0}};
    shareServer.clear();
}

static std::string more(int64_t n)
{
    if (n <= 0)
        return "";
    return " (and " + std::to_string(n) + (n == 1 ? " more line" : " more lines") + " not taken)";
}

static void notKept(KeptFile kind, const std::string& why)
{
    if (keeping.failureSaid[kind])
        return;
    keeping.failureSaid[kind] = true;
    fprintf(stderr, "quenzar: the %s were not kept: %s\n", FILE_NAMES[kind], why.c_str());
}

static void readFile(KeptFile kind, KeptValues* values)
{
    const char* name = FILE_NAMES[kind];
    errno = 0;
    FILE* f = platformOpenRead(name);
    if (!f) {
        if (errno == EINVAL) {
            fprintf(stderr, "quenzar: %s is not a regular file; the defaults stand for all it would hold\n",
                    fileToRead(name).c_str());
        } else if (errno != ENOENT) {
            // What cannot be read is never written over: the player's values may be in it.
            fprintf(stderr, "quenzar: %s cannot be read: %s; the defaults stand for all it would hold, and "
                            "nothing is kept in it\n",
                    fileToRead(name).c_str(), strerror(errno));
            keeping.failureSaid[kind] = true;
        }
        return;
    }
    KeptReport r;
    readKept(f, kind, values, &r);
    fclose(f);
    if (r.badLines > 0)
        fprintf(stderr, "quenzar: %s: line %lld: %s%s; the defaults stand for what was not taken\n",
                fileToRead(name).c_str(), (long long)r.firstLine, r.firstWhy.c_str(),
                more(r.badLines - 1).c_str());
}

// An address is the player's own: a recording's start never sets one.
static void putInForce(KeptFile kind, const KeptValues& v, bool player)
{
    const KeptTable& t = keptTable(kind);
    for (int32_t i = 0; i < t.count; i++) {
        if (t.lines[i].text) {
            if (player)
                *t.lines[i].text = v.address;
            continue;
        }
        t.lines[i].live[0] = v.value[i][0];
        if (t.lines[i].kind == LINE_SIZE)
            t.lines[i].live[1] = v.value[i][1];
    }
}

void putKeptInForce(KeptFile kind, const KeptValues& values)
{
    putInForce(kind, values, false);
    keeping.seen[kind] = liveKept(kind);
}

void loadKept(bool keep, bool keepProgress)
{
    resetKept();
    keeping.on = keep;
    keeping.progress = keepProgress;
    if (!keep)
        return;
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        if (kind == KEPT_PROGRESS && !keepProgress)
            continue;
        KeptValues v = defaultKept(kind);
        readFile(kind, &v);
        putInForce(kind, v, true);
    }
    keeping.windowRead = {keptWindow.fullscreen != 0, keptWindow.size[0], keptWindow.size[1]};
}

PlatformWindowKeep windowToOpen()
{
    return keeping.windowRead;
}

static void lookAtWindow()
{
    PlatformWindowKeep w;
    if (platformWindowToKeep(&w))
        keptWindow = {w.fullscreen ? 1 : 0, {w.width, w.height}};
}

void startKeeping()
{
    if (!keeping.on)
        return;
    lookAtWindow();
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS})
        keeping.seen[kind] = liveKept(kind);
}

static bool sameValue(const KeptValues& a, const KeptValues& b, int32_t i)
{
    return a.value[i][0] == b.value[i][0] && a.value[i][1] == b.value[i][1];
}

// The lines this write puts in: what changed, a settling line once it has
// settled, and every binding with any one of them, so that the file never
// pairs this run's keys with another game's on one key.
static bool choosePut(KeptFile kind, bool* put)
{
    const KeptTable& t = keptTable(kind);
    bool any = false, keys = false;
    for (int32_t i = 0; i < t.count; i++) {
        put[i] = keeping.changed[kind][i] && !(t.lines[i].settles && keeping.windowMoving);
        any = any || put[i];
        keys = keys || (put[i] && (t.lines[i].kind == LINE_KEY || t.lines[i].kind == LINE_PAD));
    }
    for (int32_t i = 0; i < t.count && keys; i++)
        put[i] = put[i] || t.lines[i].kind == LINE_KEY || t.lines[i].kind == LINE_PAD;
    return any;
}

static std::string textToWrite(FILE* in, KeptFile kind, const bool* put)
{
    const KeptTable& t = keptTable(kind);
    KeptValues now = liveKept(kind);
    if (in)
        return mergeKept(readKeptText(in), kind, now, put);
    KeptValues v = defaultKept(kind);
    for (int32_t i = 0; i < t.count; i++)
        if (put[i])
            memcpy(v.value[i], now.value[i], sizeof v.value[i]);
    return keptText(v, kind);
}

static void writeFile(KeptFile kind)
{
    bool put[KEPT_LINES_MAX];
    if (!choosePut(kind, put))
        return;
    const char* name = FILE_NAMES[kind];
    FILE* out = platformBeginReplace(name);
    if (!out) {
        notKept(kind, platformFileError());
        return;
    }
    errno = 0;
    FILE* in = platformOpenRead(name);
    if (!in && errno != ENOENT) {
        std::string why = fileToRead(name) + " cannot be read: " + strerror(errno);
        platformFinishReplace(out, name, false);
        notKept(kind, why);
        return;
    }
    std::string text = textToWrite(in, kind, put);
    if (in)
        fclose(in);
    errno = 0;
    bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = errno;
    if (!platformFinishReplace(out, name, ok)) {
        notKept(kind, ok ? platformFileError() : error ? strerror(error) : "it could not be written whole");
        return;
    }
    for (int32_t i = 0; i < keptTable(kind).count; i++)
        if (put[i])
            keeping.changed[kind][i] = false;
}

// A value the game changed on its own before start-up was done (sound off
// for want of a device) is not the player's, so only what changes after
// startKeeping is written; a failed write is tried again with the next change.
static void look(uint32_t now, bool atExit)
{
    if (!keeping.on)
        return;
    lookAtWindow();
    bool fresh[KEPT_FILES] = {};
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        if (kind == KEPT_PROGRESS && !keeping.progress)
            continue;
        const KeptTable& t = keptTable(kind);
        KeptValues v = liveKept(kind);
        for (int32_t i = 0; i < t.count; i++) {
            if (sameValue(v, keeping.seen[kind], i))
                continue;
            keeping.changed[kind][i] = true;
            if (t.lines[i].settles) {
                keeping.windowMoving = true;
                keeping.windowMovedAt = now;
            } else {
                fresh[kind] = true;
            }
        }
        keeping.seen[kind] = v;
    }
    if (keeping.windowMoving && (atExit || now - keeping.windowMovedAt >= WINDOW_SETTLE_MS)) {
        keeping.windowMoving = false;
        fresh[KEPT_SETTINGS] = true;
    }
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS})
        if (fresh[kind] || atExit)
            writeFile(kind);
}

void keepChanges(uint32_t nowMs)
{
    look(nowMs, false);
}

void keepAtExit()
{
    look(keeping.windowMovedAt, true);
}
