// The board's store: the games verified, in SQLite or PostgreSQL. Every
// statement of the server lives in store.cpp. Calls may come from any
// thread; each is one transaction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameEntry {
    std::string id, board, name, date;
    uint32_t score = 0;
    int32_t level = 0;
    uint32_t frames = 0;
    int64_t rank = 0;
};

enum StoreResult {
    STORE_OK,
    STORE_DUPLICATE,   // a recording already kept (by its SHA-256), or its game (by its key)
    STORE_NOT_FOUND,
    STORE_FORBIDDEN,   // a delete whose token is not the game's
    STORE_FAILED,      // the database did not answer as it should
};

// Opens the database named as --db names it, sqlite:FILE (made when
// missing) or a postgresql:// URI, and brings its schema up to date; false
// with *why set when it cannot.
bool storeOpen(const std::string& db, std::string* why);
// Reads the boards from a streaming replica of the PostgreSQL database
// opened, a postgresql:// URI: false with *why set when it cannot.
bool storeReadFrom(const std::string& replica, std::string* why);
void storeClose();
// The database answers a query.
bool storeHealthy();
// A replica is read from, and it answers a query.
bool storeReplicated();
bool storeReplicaHealthy();
// Keeps a verified game: its id, date and rank are set in *entry, the rank
// 0 when the game was kept but its rank could not be read. `gameKey` names
// the game played, as `sha256` names the bytes sent: either kept already
// is a duplicate.
StoreResult storeAddGame(GameEntry* entry, const std::string& sha256, const std::string& gameKey,
                         const std::string& recording, const std::string& tokenHash);
// A page of a board, best score first, an equal score below the one sent
// earlier; *total counts the board's shown entries. The boards' reads may
// come from a replica a moment behind the writes, unless `fresh`.
StoreResult storeBoard(const std::string& board, int64_t offset, int64_t limit, std::vector<GameEntry>* entries,
                       int64_t* total, bool fresh = false);
// The rank of a shown game on its board; *fromPrimary set when the
// replica did not hold it yet and the primary did.
StoreResult storeRankOf(const std::string& board, const std::string& id, int64_t* rank, bool* fromPrimary = nullptr);
StoreResult storeRecording(const std::string& id, std::string* recording);
// Deletes the game when `tokenHash` is the one kept with it.
StoreResult storeDeleteGame(const std::string& id, const std::string& tokenHash);
// The operator's hide: the game stays kept but leaves its board.
StoreResult storeHideGame(const std::string& id);
// The games kept before games had keys: up to `most` of them, by id
// after `after` ("" for the first).
struct KeylessGame {
    std::string id, name, recording;
};
StoreResult storeKeylessGames(const std::string& after, int64_t most, std::vector<KeylessGame>* games);
// Gives a kept game its key; STORE_DUPLICATE when another game holds it,
// STORE_NOT_FOUND when the game is gone or has a key already.
StoreResult storeKeyGame(const std::string& id, const std::string& gameKey);
// Keeps a proven pack under its board, its levels named as a recording
// made on it names them; STORE_DUPLICATE when the board holds a pack
// already (the same levels), which is kept as it was.
StoreResult storeAddPack(const std::string& board, const std::string& levels, const std::string& pack);
// A pack kept: its board, its levels' name ("" for a pack kept before packs
// were named, until a rekey names it) and its text as it was sent.
struct KeptPack {
    std::string board, levels, pack;
};
StoreResult storePack(const std::string& board, KeptPack* pack);
// Up to `most` packs whose levels have this name, by board: more than one
// only where the name was forged.
StoreResult storePacksNamed(const std::string& levels, int64_t most, std::vector<KeptPack>* packs);
// The packs kept before packs were named: up to `most` of them, by board
// after `after` ("" for the first); and one of them named.
StoreResult storeUnnamedPacks(const std::string& after, int64_t most, std::vector<KeptPack>* packs);
StoreResult storeNamePack(const std::string& board, const std::string& levels);
// Whether a pack's board is kept (the main board always is).
StoreResult storeBoardKept(const std::string& board);
// The pack of a shown game's board; STORE_NOT_FOUND for a game on the main
// board or none.
StoreResult storeGamePack(const std::string& id, std::string* pack);
