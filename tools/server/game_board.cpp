// The board of a game sent, from its levels line and the request's board:
// the pack is read from the store, never from anything the recording
// names, and the worker holds the game to it.
#include "game_board.h"
#include <vector>
#include "api.h"
#include "store.h"

static const char LEVELS[] = "# levels ";

std::string recordingLevels(const std::string& recording)
{
    size_t at = recording.find('\n');
    while (at != std::string::npos && at + 1 < recording.size()) {
        size_t end = recording.find('\n', at + 1);
        std::string line = recording.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, sizeof LEVELS - 1, LEVELS) == 0)
            return line.substr(sizeof LEVELS - 1);
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            return "";
        at = end;
    }
    return "";
}

bool boardWritten(const std::string& board)
{
    return board == MAIN_BOARD ||
           (board.size() == 64 && board.find_first_not_of("0123456789abcdef") == std::string::npos);
}

static GameBoard refused(const std::string& why)
{
    GameBoard g;
    g.found = BOARD_REFUSED;
    g.why = why;
    return g;
}

static GameBoard onPack(const KeptPack& kept)
{
    GameBoard g;
    g.found = BOARD_FOUND;
    g.board = kept.board;
    g.pack = kept.pack;
    return g;
}

// A name shown in an answer is cut short: a recording's line may be long.
static std::string shown(const std::string& text)
{
    return text.size() > 64 ? text.substr(0, 64) + "..." : text;
}

GameBoard gameBoardOf(const std::string& recording, const std::string* asked)
{
    GameBoard g;
    std::string levels = recordingLevels(recording);
    if (levels.empty()) {
        if (asked && *asked != MAIN_BOARD)
            return refused("the game was played on the game's own levels: it goes on the board main, not a pack's");
        g.found = BOARD_FOUND;
        g.board = MAIN_BOARD;
        return g;
    }
    if (asked && *asked == MAIN_BOARD)
        return refused("the game was played on the pack of levels " + shown(levels) +
                       ": it goes on that pack's board, not on main");
    std::vector<KeptPack> packs;
    if (asked) {
        KeptPack kept;
        StoreResult r = storePack(*asked, &kept);
        if (r == STORE_NOT_FOUND)
            return refused("no pack is kept under the board " + *asked + ": publish the pack first");
        if (r != STORE_OK)
            return g;
        // A pack kept before packs were named is held to the recording's
        // levels by the worker alone.
        if (!kept.levels.empty() && kept.levels != levels)
            return refused("the game was played on the pack of levels " + shown(levels) + ", not on the pack of board " +
                           *asked + " (levels " + kept.levels + ")");
        return onPack(kept);
    }
    if (storePacksNamed(levels, 2, &packs) != STORE_OK)
        return g;
    if (packs.empty())
        return refused("the game was played on the pack of levels " + shown(levels) +
                       ", which this board does not keep: publish the pack first");
    if (packs.size() > 1)
        return refused("more than one pack kept has the levels " + levels + ": send board= to say which");
    return onPack(packs[0]);
}
