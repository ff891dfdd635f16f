// The board in SQLite: WAL, a write acknowledged once on disk, a busy
// timeout, and the schema applied by numbered migrations recorded in the
// database itself. Ids are random, never a sequence, so the same SQL holds
// on engines whose ids are neither gapless nor ordered.
#include "store.h"
#include <sqlite3.h>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>
#include "ids.h"

static sqlite3* db = nullptr;
static std::mutex dbLock;

// Each migration once, in order; a database records the ones applied.
static const char* const MIGRATIONS[] = {
    // 1: the games and their boards.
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
    " hidden INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX games_by_rank ON games (board, hidden, score DESC, sent_at, id);",
};

static bool exec(const char* sql, std::string* why)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (why)
        *why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

static bool migrate(std::string* why)
{
    if (!exec("BEGIN IMMEDIATE", why))
        return false;
    sqlite3_stmt* st = nullptr;
    int64_t applied = 0;
    bool ok = exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)", why) &&
              sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW;
    if (ok)
        applied = sqlite3_column_int64(st, 0);
    else if (why->empty())
        *why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    int64_t known = sizeof MIGRATIONS / sizeof MIGRATIONS[0];
    if (ok && applied > known) {
        *why = "its schema (version " + std::to_string(applied) + ") is newer than this server's";
        ok = false;
    }
    for (int64_t v = applied + 1; ok && v <= known; v++) {
        std::string record = "INSERT INTO schema_migrations (version, applied_at) VALUES (" + std::to_string(v) +
                             ", strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))";
        ok = exec(MIGRATIONS[v - 1], why) && exec(record.c_str(), why);
    }
    if (!ok) {
        exec("ROLLBACK", nullptr);
        return false;
    }
    return exec("COMMIT", why);
}

bool storeOpen(const std::string& path, std::string* why)
{
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *why = db ? sqlite3_errmsg(db) : "out of memory";
        storeClose();
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // WAL lets readers go on beside the writer; FULL syncs each commit.
    if (!exec("PRAGMA journal_mode = WAL", why) || !exec("PRAGMA synchronous = FULL", why) ||
        !exec("PRAGMA foreign_keys = ON", why) || !migrate(why)) {
        storeClose();
        return false;
    }
    return true;
}

void storeClose()
{
    sqlite3_close_v2(db);
    db = nullptr;
}

// A statement prepared and bound; finalized when it goes.
struct Statement {
    sqlite3_stmt* st = nullptr;
    int at = 0;
    explicit Statement(const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement& text(const std::string& s)
    {
        sqlite3_bind_text(st, ++at, s.data(), (int)s.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& blob(const std::string& s)
    {
        sqlite3_bind_blob(st, ++at, s.data(), (int)s.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(int64_t v)
    {
        sqlite3_bind_int64(st, ++at, v);
        return *this;
    }
    int step() { return st ? sqlite3_step(st) : SQLITE_ERROR; }
    std::string column(int i)
    {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string((const char*)t, sqlite3_column_bytes(st, i)) : std::string();
    }
};

bool storeHealthy()
{
    std::lock_guard<std::mutex> hold(dbLock);
    Statement s("SELECT 1");
    return db && s.step() == SQLITE_ROW;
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

// The shown date: to the second.
static std::string shownDate(const std::string& sentAt)
{
    return sentAt.size() > 19 ? sentAt.substr(0, 19) + "Z" : sentAt;
}

static const char RANK_SQL[] =
    "SELECT COUNT(*) + 1 FROM games WHERE board = ?1 AND hidden = 0 AND "
    "(score > ?2 OR (score = ?2 AND (sent_at < ?3 OR (sent_at = ?3 AND id < ?4))))";

StoreResult storeAddGame(GameEntry* e, const std::string& sha256, const std::string& recording,
                         const std::string& tokenHash)
{
    std::lock_guard<std::mutex> hold(dbLock);
    e->id = randomHex(12);
    std::string sentAt = now();
    e->date = shownDate(sentAt);
    if (!exec("BEGIN IMMEDIATE", nullptr))
        return STORE_FAILED;
    Statement add("INSERT INTO games (id, board, name, score, level, frames, sha256, recording, token_hash, sent_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING");
    add.text(e->id).text(e->board).text(e->name).number(e->score).number(e->level).number(e->frames);
    add.text(sha256).blob(recording).text(tokenHash).text(sentAt);
    if (add.step() != SQLITE_DONE) {
        exec("ROLLBACK", nullptr);
        return STORE_FAILED;
    }
    if (sqlite3_changes(db) == 0) {
        exec("ROLLBACK", nullptr);
        return STORE_DUPLICATE;
    }
    Statement rank(RANK_SQL);
    rank.text(e->board).number(e->score).text(sentAt).text(e->id);
    if (rank.step() != SQLITE_ROW) {
        exec("ROLLBACK", nullptr);
        return STORE_FAILED;
    }
    e->rank = sqlite3_column_int64(rank.st, 0);
    return exec("COMMIT", nullptr) ? STORE_OK : (exec("ROLLBACK", nullptr), STORE_FAILED);
}

StoreResult storeBoard(const std::string& board, int64_t offset, int64_t limit, std::vector<GameEntry>* entries,
                       int64_t* total)
{
    std::lock_guard<std::mutex> hold(dbLock);
    if (!exec("BEGIN", nullptr))
        return STORE_FAILED;
    Statement count("SELECT COUNT(*) FROM games WHERE board = ? AND hidden = 0");
    count.text(board);
    if (count.step() != SQLITE_ROW) {
        exec("ROLLBACK", nullptr);
        return STORE_FAILED;
    }
    *total = sqlite3_column_int64(count.st, 0);
    Statement page("SELECT id, name, score, level, frames, sent_at FROM games WHERE board = ? AND hidden = 0 "
                   "ORDER BY score DESC, sent_at, id LIMIT ? OFFSET ?");
    page.text(board).number(limit).number(offset);
    int r;
    for (int64_t rank = offset + 1; (r = page.step()) == SQLITE_ROW; rank++) {
        GameEntry e;
        e.board = board;
        e.id = page.column(0);
        e.name = page.column(1);
        e.score = (uint32_t)sqlite3_column_int64(page.st, 2);
        e.level = sqlite3_column_int(page.st, 3);
        e.frames = (uint32_t)sqlite3_column_int64(page.st, 4);
        e.date = shownDate(page.column(5));
        e.rank = rank;
        entries->push_back(e);
    }
    exec("COMMIT", nullptr);
    return r == SQLITE_DONE ? STORE_OK : STORE_FAILED;
}

StoreResult storeRankOf(const std::string& board, const std::string& id, int64_t* rank)
{
    std::lock_guard<std::mutex> hold(dbLock);
    Statement game("SELECT score, sent_at FROM games WHERE board = ? AND id = ? AND hidden = 0");
    game.text(board).text(id);
    int r = game.step();
    if (r == SQLITE_DONE)
        return STORE_NOT_FOUND;
    if (r != SQLITE_ROW)
        return STORE_FAILED;
    Statement ranked(RANK_SQL);
    ranked.text(board).number(sqlite3_column_int64(game.st, 0)).text(game.column(1)).text(id);
    if (ranked.step() != SQLITE_ROW)
        return STORE_FAILED;
    *rank = sqlite3_column_int64(ranked.st, 0);
    return STORE_OK;
}

StoreResult storeRecording(const std::string& id, std::string* recording)
{
    std::lock_guard<std::mutex> hold(dbLock);
    Statement s("SELECT recording FROM games WHERE id = ? AND hidden = 0");
    s.text(id);
    int r = s.step();
    if (r == SQLITE_DONE)
        return STORE_NOT_FOUND;
    if (r != SQLITE_ROW)
        return STORE_FAILED;
    const void* bytes = sqlite3_column_blob(s.st, 0);
    recording->assign(bytes ? (const char*)bytes : "", sqlite3_column_bytes(s.st, 0));
    return STORE_OK;
}

StoreResult storeDeleteGame(const std::string& id, const std::string& tokenHash)
{
    std::lock_guard<std::mutex> hold(dbLock);
    if (!exec("BEGIN IMMEDIATE", nullptr))
        return STORE_FAILED;
    Statement s("SELECT token_hash FROM games WHERE id = ?");
    s.text(id);
    int r = s.step();
    StoreResult result = STORE_FAILED;
    if (r == SQLITE_DONE) {
        result = STORE_NOT_FOUND;
    } else if (r == SQLITE_ROW) {
        result = sameSecret(s.column(0), tokenHash) ? STORE_OK : STORE_FORBIDDEN;
    }
    if (result == STORE_OK) {
        Statement del("DELETE FROM games WHERE id = ?");
        del.text(id);
        if (del.step() != SQLITE_DONE)
            result = STORE_FAILED;
    }
    if (result != STORE_OK || !exec("COMMIT", nullptr)) {
        exec("ROLLBACK", nullptr);
        return result == STORE_OK ? STORE_FAILED : result;
    }
    return STORE_OK;
}

StoreResult storeHideGame(const std::string& id)
{
    std::lock_guard<std::mutex> hold(dbLock);
    Statement s("UPDATE games SET hidden = 1 WHERE id = ?");
    s.text(id);
    if (s.step() != SQLITE_DONE)
        return STORE_FAILED;
    return sqlite3_changes(db) ? STORE_OK : STORE_NOT_FOUND;
}
