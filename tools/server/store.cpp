// The board's statements and migrations, the same text on SQLite and on
// PostgreSQL wherever the two agree, and side by side where they do not.
// Ids are random, never a sequence, a duplicate is kept out by a unique key
// rather than by a read before the write, and a transaction refused for a
// conflict is run again: so the same SQL holds on engines whose ids are
// neither gapless nor ordered and whose transactions are all serializable.
#include "store.h"
#include <sys/time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include "board_counts.h"
#include "ids.h"
#include "store_engine.h"

static SqlOutcome (*transaction)(TransactionKind, const SqlWork&) = nullptr;
static void (*closeEngine)() = nullptr;
static bool replicated = false;

// A transaction refused for a conflict is tried this many times in all.
static const int TRIES = 12;

// One step of a numbered migration. `postgresql` is null where the
// statement is the same on both.
struct MigrationStep {
    int version;
    const char* sqlite;
    const char* postgresql;
};

// Each version once, in order; a database records the ones applied.
static const MigrationStep MIGRATIONS[] = {
    // 1: the games and their boards.
    {1,
     "CREATE TABLE games ("
     " id TEXT PRIMARY KEY,"
     " board TEXT NOT NULL,"
     " name TEXT NOT NULL,"
     " score INTEGER NOT NULL,"
     " level INTEGER NOT NULL,"
     " frames INTEGER NOT NULL,"
     " sha256 TEXT NOT NULL UNIQUE,"
     " recording BLOB NOT NULL,"
     " token_hash TEXT NOT NULL,"
     " sent_at TEXT NOT NULL,"
     " hidden INTEGER NOT NULL DEFAULT 0)",
     "CREATE TABLE games ("
     " id TEXT PRIMARY KEY,"
     " board TEXT NOT NULL,"
     " name TEXT NOT NULL,"
     " score BIGINT NOT NULL,"
     " level INTEGER NOT NULL,"
     " frames BIGINT NOT NULL,"
     " sha256 TEXT NOT NULL UNIQUE,"
     " recording BYTEA NOT NULL,"
     " token_hash TEXT NOT NULL,"
     " sent_at TEXT NOT NULL,"
     " hidden INTEGER NOT NULL DEFAULT 0)"},
    {1, "CREATE INDEX games_by_rank ON games (board, hidden, score DESC, sent_at, id)", nullptr},
    // 2: the packs of levels proven, each named by its board.
    {2, "CREATE TABLE packs (board TEXT PRIMARY KEY, pack BLOB NOT NULL, sent_at TEXT NOT NULL)",
     "CREATE TABLE packs (board TEXT PRIMARY KEY, pack BYTEA NOT NULL, sent_at TEXT NOT NULL)"},
    // 3: the key of the game played beside the recording's bytes. Games
    // kept before it have none, and a unique key takes any number of those.
    {3, "ALTER TABLE games ADD COLUMN game_key TEXT", nullptr},
    {3, "CREATE UNIQUE INDEX games_by_key ON games (game_key)", nullptr},
    // 4: each pack's levels as a recording made on it names them, so that
    // a game sent finds its pack. Not unique: the name is a 64-bit FNV,
    // which can be forged. Packs kept before it are named by a rekey.
    {4, "ALTER TABLE packs ADD COLUMN levels TEXT", nullptr},
    {4, "CREATE INDEX packs_by_levels ON packs (levels)", nullptr},
};
static const int SCHEMA_VERSION = MIGRATIONS[sizeof MIGRATIONS / sizeof MIGRATIONS[0] - 1].version;

void storeSays(const std::string& line)
{
    static std::mutex saying;
    static std::string said;
    std::lock_guard<std::mutex> hold(saying);
    if (line == said)
        return;
    said = line;
    fprintf(stderr, "quenzar-server: %s\n", line.c_str());
}

static int64_t number(const std::string& text)
{
    return strtoll(text.c_str(), nullptr, 10);
}

// Runs `work` in one transaction, again while it is refused for a conflict.
static SqlOutcome inTransaction(TransactionKind kind, const SqlWork& work)
{
    if (!transaction)
        return SQL_FAILED;
    SqlOutcome outcome = SQL_RETRY;
    for (int tried = 0; outcome == SQL_RETRY && tried < TRIES; tried++) {
        // Apart a little more each time, so that the conflicting ones part.
        if (tried)
            usleep(1000u << (tried < 6 ? tried : 6));
        outcome = transaction(kind, work);
    }
    return outcome;
}

// UTC to the microsecond: equal scores rank by when they were sent.
static std::string now()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm t;
    gmtime_r(&tv.tv_sec, &t);
    char buf[96];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec, (long)tv.tv_usec);
    return buf;
}

static bool migrate(bool postgresql, std::string* why)
{
    int64_t applied = 0;
    bool newer = false;
    SqlOutcome outcome = inTransaction(MIGRATING, [&](const SqlRun& run) {
        SqlRows version;
        if (!run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)",
                 {}, nullptr) ||
            !run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &version))
            return false;
        applied = version.rows.empty() ? 0 : number(version.rows[0][0]);
        newer = applied > SCHEMA_VERSION;
        for (const MigrationStep& step : MIGRATIONS) {
            if (newer || step.version <= applied)
                continue;
            if (!run(postgresql && step.postgresql ? step.postgresql : step.sqlite, {}, nullptr))
                return false;
            bool lastOfVersion = &step == &MIGRATIONS[sizeof MIGRATIONS / sizeof MIGRATIONS[0] - 1] ||
                                 (&step)[1].version != step.version;
            if (lastOfVersion && !run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                                      {(int64_t)step.version, now()}, nullptr))
                return false;
        }
        return true;
    });
    if (outcome != SQL_DONE) {
        *why = "its schema could not be brought up to date";
        return false;
    }
    if (newer) {
        *why = "its schema (version " + std::to_string(applied) + ") is newer than this server's";
        return false;
    }
    return true;
}

bool storeOpen(const std::string& db, std::string* why)
{
    bool postgresql = db.compare(0, 13, "postgresql://") == 0 || db.compare(0, 11, "postgres://") == 0;
    bool opened = postgresql ? pgOpen(db, why) : sqliteOpen(db.compare(0, 7, "sqlite:") == 0 ? db.substr(7) : db, why);
    if (!opened)
        return false;
    transaction = postgresql ? pgTransaction : sqliteTransaction;
    closeEngine = postgresql ? pgClose : sqliteClose;
    if (!migrate(postgresql, why)) {
        storeClose();
        return false;
    }
    return true;
}

bool storeReadFrom(const std::string& replica, std::string* why)
{
    if (transaction != pgTransaction) {
        *why = "a replica is read only beside a PostgreSQL database";
        return false;
    }
    replicated = pgOpenReplica(replica, why);
    return replicated;
}

void storeClose()
{
    if (closeEngine)
        closeEngine();
    transaction = nullptr;
    closeEngine = nullptr;
    replicated = false;
}

bool storeHealthy()
{
    return inTransaction(READING, [](const SqlRun& run) {
               SqlRows one;
               return run("SELECT 1", {}, &one) && one.rows.size() == 1;
           }) == SQL_DONE;
}

bool storeReplicated()
{
    return replicated;
}

bool storeReplicaHealthy()
{
    return replicated && inTransaction(READING_BEHIND, [](const SqlRun& run) {
                             SqlRows one;
                             return run("SELECT 1", {}, &one) && one.rows.size() == 1;
                         }) == SQL_DONE;
}

// The shown date: to the second.
static std::string shownDate(const std::string& sentAt)
{
    return sentAt.size() > 19 ? sentAt.substr(0, 19) + "Z" : sentAt;
}

// Runs `work` in one transaction: the result it set, once committed.
static StoreResult decided(TransactionKind kind, const std::function<bool(const SqlRun&, StoreResult*)>& work)
{
    StoreResult result = STORE_OK;
    SqlOutcome outcome = inTransaction(kind, [&](const SqlRun& run) {
        result = STORE_OK;
        return work(run, &result);
    });
    return outcome == SQL_DONE ? result : STORE_FAILED;
}

// A read of what the boards show. From the replica where there is one,
// unless it is to be `fresh` (as recent as this server's last write):
// then from the primary. Either one failing, the other answers; what the
// replica does not hold may be only a moment old, and is asked of the
// primary too. *fromPrimary says where the answer came from.
static StoreResult shownRead(bool fresh, const std::function<bool(const SqlRun&, StoreResult*)>& work,
                             bool* fromPrimary = nullptr)
{
    bool primary = fresh || !replicated;
    StoreResult r = decided(primary ? READING : READING_BEHIND, work);
    bool again = replicated && (r == STORE_FAILED || (!primary && r == STORE_NOT_FOUND));
    StoreResult other = again ? decided(primary ? READING_BEHIND : READING, work) : r;
    // Not found on the replica and not answered by the primary: not found.
    bool taken = again && !(r == STORE_NOT_FOUND && other == STORE_FAILED);
    if (fromPrimary)
        *fromPrimary = taken ? !primary : primary;
    return taken ? other : r;
}

// A shown game's rank: the games above it counted, those of a higher
// score and those of its score sent before it, each a range of the index
// rather than the whole board. No row when the game is not shown.
static const char RANK_SQL[] =
    "SELECT (SELECT COUNT(*) FROM games WHERE board = $1 AND hidden = 0 AND score > me.score) + "
    "(SELECT COUNT(*) FROM games WHERE board = $1 AND hidden = 0 AND score = me.score AND "
    "(sent_at, id) < (me.sent_at, me.id)) + 1 "
    "FROM games AS me WHERE me.board = $1 AND me.id = $2 AND me.hidden = 0";

// *rank stays 0 when the game is not shown.
static bool rankOf(const SqlRun& run, const std::string& board, const std::string& id, int64_t* rank)
{
    SqlRows ranked;
    if (!run(RANK_SQL, {board, id}, &ranked))
        return false;
    if (!ranked.rows.empty())
        *rank = number(ranked.rows[0][0]);
    return true;
}

StoreResult storeAddGame(GameEntry* e, const std::string& sha256, const std::string& gameKey,
                         const std::string& recording, const std::string& tokenHash)
{
    e->id = randomHex(12);
    std::string sentAt = now();
    e->date = shownDate(sentAt);
    StoreResult kept = decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows added;
        // No conflict target: the bytes or the game, whichever is kept already.
        if (!run("INSERT INTO games (id, board, name, score, level, frames, sha256, game_key, recording, token_hash, "
                 "sent_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT DO NOTHING",
                 {e->id, e->board, e->name, (int64_t)e->score, (int64_t)e->level, (int64_t)e->frames, sha256,
                  gameKey, SqlValue::bytes(recording), tokenHash, sentAt},
                 &added))
            return false;
        if (added.changed == 0)
            *result = STORE_DUPLICATE;
        return true;
    });
    // The rank is read once the game is kept, not in the same transaction:
    // a count of the board there would conflict with every game sent beside
    // it. Kept but not ranked, the game is still answered, rank 0.
    e->rank = 0;
    if (kept == STORE_OK)
        countsChanged();
    if (kept == STORE_OK)
        decided(READING, [&](const SqlRun& run, StoreResult*) {
            return rankOf(run, e->board, e->id, &e->rank);
        });
    return kept;
}

// A page's columns, the board's count after them where it is read.
static const char PAGE_SQL[] =
    "SELECT id, name, score, level, frames, sent_at FROM games WHERE board = $1 AND hidden = 0 "
    "ORDER BY score DESC, sent_at, id LIMIT $2 OFFSET $3";
// The count and the page in one statement, read from one snapshot: a row
// with the count alone when the page is empty.
static const char COUNTED_PAGE_SQL[] =
    "SELECT page.id, page.name, page.score, page.level, page.frames, page.sent_at, shown.total "
    "FROM (SELECT COUNT(*) AS total FROM games WHERE board = $1 AND hidden = 0) AS shown "
    "LEFT JOIN (SELECT id, name, score, level, frames, sent_at FROM games WHERE board = $1 AND hidden = 0 "
    "ORDER BY score DESC, sent_at, id LIMIT $2 OFFSET $3) AS page ON 1 = 1 "
    "ORDER BY page.score DESC, page.sent_at, page.id";

StoreResult storeBoard(const std::string& board, int64_t offset, int64_t limit, std::vector<GameEntry>* entries,
                       int64_t* total, bool fresh)
{
    CountTicket count = countBefore(board);
    *total = count.total;
    // A count kept is dropped at this server's every change: the one read
    // again is the primary's, or a replica behind it would keep the count
    // from before the change.
    StoreResult r = shownRead(fresh || !count.known, [&](const SqlRun& run, StoreResult*) {
        SqlRows page;
        if (!run(count.known ? PAGE_SQL : COUNTED_PAGE_SQL, {board, limit, offset}, &page) ||
            (!count.known && page.rows.empty()))
            return false;
        if (!count.known)
            *total = number(page.rows[0][6]);
        entries->clear();
        int64_t rank = offset + 1;
        for (const std::vector<std::string>& row : page.rows) {
            if (row[0].empty())
                continue;
            GameEntry e;
            e.board = board;
            e.id = row[0];
            e.name = row[1];
            e.score = (uint32_t)number(row[2]);
            e.level = (int32_t)number(row[3]);
            e.frames = (uint32_t)number(row[4]);
            e.date = shownDate(row[5]);
            e.rank = rank++;
            entries->push_back(e);
        }
        return true;
    });
    if (!count.known)
        countRead(board, count, r == STORE_OK, *total);
    return r;
}

StoreResult storeRankOf(const std::string& board, const std::string& id, int64_t* rank, bool* fromPrimary)
{
    return shownRead(false, [&](const SqlRun& run, StoreResult* result) {
        *rank = 0;
        if (!rankOf(run, board, id, rank))
            return false;
        if (*rank == 0)
            *result = STORE_NOT_FOUND;
        return true;
    }, fromPrimary);
}

StoreResult storeRecording(const std::string& id, std::string* recording)
{
    return shownRead(false, [&](const SqlRun& run, StoreResult* result) {
        SqlRows kept;
        if (!run("SELECT recording FROM games WHERE id = $1 AND hidden = 0", {id}, &kept))
            return false;
        if (kept.rows.empty())
            *result = STORE_NOT_FOUND;
        else
            *recording = kept.rows[0][0];
        return true;
    });
}

StoreResult storeDeleteGame(const std::string& id, const std::string& tokenHash)
{
    StoreResult deleted = decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows game, gone;
        if (!run("SELECT token_hash FROM games WHERE id = $1", {id}, &game))
            return false;
        if (game.rows.empty() || !sameSecret(game.rows[0][0], tokenHash)) {
            *result = game.rows.empty() ? STORE_NOT_FOUND : STORE_FORBIDDEN;
            return true;
        }
        // Another delete with the same token may have come first.
        if (!run("DELETE FROM games WHERE id = $1", {id}, &gone))
            return false;
        *result = gone.changed ? STORE_OK : STORE_NOT_FOUND;
        return true;
    });
    if (deleted == STORE_OK)
        countsChanged();
    return deleted;
}

StoreResult storeHideGame(const std::string& id)
{
    StoreResult shown = decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows hidden;
        if (!run("UPDATE games SET hidden = 1 WHERE id = $1", {id}, &hidden))
            return false;
        *result = hidden.changed ? STORE_OK : STORE_NOT_FOUND;
        return true;
    });
    if (shown == STORE_OK)
        countsChanged();
    return shown;
}

StoreResult storeKeylessGames(const std::string& after, int64_t most, std::vector<KeylessGame>* games)
{
    return decided(READING, [&](const SqlRun& run, StoreResult*) {
        SqlRows kept;
        if (!run("SELECT id, name, recording FROM games WHERE game_key IS NULL AND id > $1 ORDER BY id LIMIT $2",
                 {after, most}, &kept))
            return false;
        games->clear();
        for (const std::vector<std::string>& row : kept.rows)
            games->push_back({row[0], row[1], row[2]});
        return true;
    });
}

StoreResult storeKeyGame(const std::string& id, const std::string& gameKey)
{
    // The read keeps the unique key from refusing the write, which would
    // fail the transaction on PostgreSQL; a writer beside it that keeps the
    // same key conflicts with the read, and the transaction is run again.
    return decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows holder, keyed;
        if (!run("SELECT id FROM games WHERE game_key = $1", {gameKey}, &holder))
            return false;
        if (!holder.rows.empty()) {
            *result = STORE_DUPLICATE;
            return true;
        }
        if (!run("UPDATE games SET game_key = $1 WHERE id = $2 AND game_key IS NULL", {gameKey, id}, &keyed))
            return false;
        *result = keyed.changed ? STORE_OK : STORE_NOT_FOUND;
        return true;
    });
}

StoreResult storeAddPack(const std::string& board, const std::string& levels, const std::string& pack)
{
    return decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows added, named;
        if (!run("INSERT INTO packs (board, levels, pack, sent_at) VALUES ($1, $2, $3, $4) ON CONFLICT (board) DO NOTHING",
                 {board, levels, SqlValue::bytes(pack), now()}, &added))
            return false;
        *result = added.changed ? STORE_OK : STORE_DUPLICATE;
        // The same levels sent again name a pack kept before packs were named.
        return added.changed || run("UPDATE packs SET levels = $2 WHERE board = $1 AND levels IS NULL", {board, levels},
                                    &named);
    });
}

static const char PACK_SQL[] = "SELECT board, COALESCE(levels, ''), pack FROM packs ";

static void readPacks(const SqlRows& kept, std::vector<KeptPack>* packs)
{
    packs->clear();
    for (const std::vector<std::string>& row : kept.rows)
        packs->push_back({row[0], row[1], row[2]});
}

StoreResult storePack(const std::string& board, KeptPack* pack)
{
    return shownRead(false, [&](const SqlRun& run, StoreResult* result) {
        SqlRows kept;
        if (!run((std::string(PACK_SQL) + "WHERE board = $1").c_str(), {board}, &kept))
            return false;
        std::vector<KeptPack> packs;
        readPacks(kept, &packs);
        if (packs.empty())
            *result = STORE_NOT_FOUND;
        else
            *pack = packs[0];
        return true;
    });
}

StoreResult storePacksNamed(const std::string& levels, int64_t most, std::vector<KeptPack>* packs)
{
    // From the primary: none found is an answer, which a replica behind
    // it would give for a pack just published.
    return decided(READING, [&](const SqlRun& run, StoreResult*) {
        SqlRows kept;
        if (!run((std::string(PACK_SQL) + "WHERE levels = $1 ORDER BY board LIMIT $2").c_str(), {levels, most}, &kept))
            return false;
        readPacks(kept, packs);
        return true;
    });
}

StoreResult storeUnnamedPacks(const std::string& after, int64_t most, std::vector<KeptPack>* packs)
{
    return decided(READING, [&](const SqlRun& run, StoreResult*) {
        SqlRows kept;
        if (!run((std::string(PACK_SQL) + "WHERE levels IS NULL AND board > $1 ORDER BY board LIMIT $2").c_str(),
                 {after, most}, &kept))
            return false;
        readPacks(kept, packs);
        return true;
    });
}

StoreResult storeNamePack(const std::string& board, const std::string& levels)
{
    return decided(WRITING, [&](const SqlRun& run, StoreResult* result) {
        SqlRows named;
        if (!run("UPDATE packs SET levels = $2 WHERE board = $1 AND levels IS NULL", {board, levels}, &named))
            return false;
        *result = named.changed ? STORE_OK : STORE_NOT_FOUND;
        return true;
    });
}

StoreResult storeBoardKept(const std::string& board)
{
    return shownRead(false, [&](const SqlRun& run, StoreResult* result) {
        SqlRows kept;
        if (!run("SELECT 1 FROM packs WHERE board = $1", {board}, &kept))
            return false;
        if (kept.rows.empty())
            *result = STORE_NOT_FOUND;
        return true;
    });
}

StoreResult storeGamePack(const std::string& id, std::string* pack)
{
    return shownRead(false, [&](const SqlRun& run, StoreResult* result) {
        SqlRows kept;
        if (!run("SELECT packs.pack FROM games JOIN packs ON packs.board = games.board "
                 "WHERE games.id = $1 AND games.hidden = 0",
                 {id}, &kept))
            return false;
        if (kept.rows.empty())
            *result = STORE_NOT_FOUND;
        else
            *pack = kept.rows[0][0];
        return true;
    });
}
