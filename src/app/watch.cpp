// A game of a shared table to watch: its recording, and the pack it was
// played on, from the table's addresses.
#include "app/watch.h"
#include <cstdio>
#include <string>
#include <vector>
#include "app/levelpack.h"
#include "platform/net/net.h"
#include "replay/playback.h"

// The table keeps a game's pack beside its recording.
static bool packAddress(const std::string& url, std::string* pack)
{
    const std::string recording = "/recording";
    if (url.size() < recording.size() || url.compare(url.size() - recording.size(), recording.size(), recording))
        return false;
    *pack = url.substr(0, url.size() - recording.size()) + "/pack";
    return true;
}

// The pack is input like any file the player names: a table that sends
// one breaking a rule gets the first fault said, not a game on it.
static bool choosePackAt(const char* url)
{
    std::string address, text, why;
    if (!packAddress(url, &address))
        why = "it was played on the pack of levels " + playbackLevels() +
              ", which a table keeps beside a recording's address ending in /recording";
    else if (!netFetch(address, &text, &why))
        why = "its pack " + address + ": " + why;
    std::vector<SourceLevel> levels;
    std::vector<std::string> faults;
    if (why.empty() && !checkPackText(text, address, &levels, &faults)) {
        why = "its pack breaks the game's rules: " + faults[0];
        if (faults.size() > 1)
            why += " (and " + std::to_string(faults.size() - 1) + " more faults)";
    }
    if (!why.empty()) {
        fprintf(stderr, "quenzar: cannot watch %s: %s\n", url, why.c_str());
        return false;
    }
    useLevelPack(levels);
    return true;
}

bool watchGame(const char* url, bool packGiven)
{
    std::string text, why;
    if (!netFetch(url, &text, &why)) {
        fprintf(stderr, "quenzar: cannot watch %s: %s\n", url, why.c_str());
        return false;
    }
    if (!playbackFromText(text, url, &why)) {
        fprintf(stderr, "quenzar: cannot watch %s\n", why.c_str());
        return false;
    }
    if (playbackLevels().empty() || packGiven || choosePackAt(url))
        return true;
    playbackEnd();
    return false;
}
