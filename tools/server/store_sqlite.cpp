// The board's engine on one machine: a SQLite file in WAL mode, each commit
// on disk before it is acknowledged, a busy timeout. The writes go through
// one connection, in turn; the reads each through a connection of their
// own, side by side, as WAL lets them. Each connection keeps the
// statements it has prepared.
#include <sqlite3.h>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>
#include "store_engine.h"

struct Link {
    sqlite3* conn = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared;   // by their text
};

static std::string dbFile;
static Link* db = nullptr;   // the writer's
static std::timed_mutex dbLock;
// What a write waits in all, for the writer's turn and then for the file's
// lock (another process's write): past it the write fails, and is not
// tried again, so that no request waits on a lock held for long.
constexpr int WRITE_WAIT_MS = 5000;
static std::vector<Link*> readers;   // idle ones
static std::mutex readersLock;

static bool exec(sqlite3* c, const char* sql, std::string* why)
{
    char* message = nullptr;
    if (sqlite3_exec(c, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (why)
        *why = message ? message : sqlite3_errmsg(c);
    sqlite3_free(message);
    return false;
}

static void disconnect(Link* c)
{
    if (!c)
        return;
    for (auto& kept : c->prepared)
        sqlite3_finalize(kept.second);
    sqlite3_close_v2(c->conn);
    delete c;
}

static Link* connect(int flags, std::string* why)
{
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(dbFile.c_str(), &c, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        *why = c ? sqlite3_errmsg(c) : "out of memory";
        sqlite3_close_v2(c);
        return nullptr;
    }
    sqlite3_busy_timeout(c, WRITE_WAIT_MS);
    // A reader reads pages through a mapping of the file, sharing the
    // system's cache of it instead of each keeping and filling its own.
    if (flags & SQLITE_OPEN_READONLY)
        exec(c, "PRAGMA mmap_size = 1073741824", nullptr);
    Link* link = new Link;
    link->conn = c;
    return link;
}

bool sqliteOpen(const std::string& file, std::string* why)
{
    // SQLite counts its memory under one lock for all the process's
    // connections: readers on many threads would queue on it at each
    // allocation. Refused, harmlessly, once SQLite has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    dbFile = file;
    db = connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    // WAL lets readers go on beside the writer; FULL syncs each commit;
    // a game deleted is written over, not left in the file's free pages,
    // whatever the library was built to do.
    if (!db || !exec(db->conn, "PRAGMA journal_mode = WAL", why) || !exec(db->conn, "PRAGMA synchronous = FULL", why) ||
        !exec(db->conn, "PRAGMA foreign_keys = ON", why) || !exec(db->conn, "PRAGMA secure_delete = ON", why)) {
        sqliteClose();
        return false;
    }
    return true;
}

void sqliteClose()
{
    std::lock_guard<std::mutex> hold(readersLock);
    for (Link* c : readers)
        disconnect(c);
    readers.clear();
    disconnect(db);
    db = nullptr;
}

static Link* takeReader(std::string* why)
{
    {
        std::lock_guard<std::mutex> hold(readersLock);
        if (!readers.empty()) {
            Link* c = readers.back();
            readers.pop_back();
            return c;
        }
    }
    return connect(SQLITE_OPEN_READONLY, why);
}

static void giveBackReader(Link* c)
{
    std::lock_guard<std::mutex> hold(readersLock);
    readers.push_back(c);
}

static bool busy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// `sql` prepared on `c`: kept there unless `once`.
static int prepared(Link* c, const char* sql, bool once, sqlite3_stmt** st)
{
    auto known = once ? c->prepared.end() : c->prepared.find(sql);
    if (known != c->prepared.end()) {
        *st = known->second;
        return SQLITE_OK;
    }
    int code = sqlite3_prepare_v2(c->conn, sql, -1, st, nullptr);
    if (code == SQLITE_OK && !once)
        c->prepared.emplace(sql, *st);
    return code;
}

// Runs one statement, its values bound by their names ($1, $2, ...), so a
// value named twice in the text is bound once.
static int runStatement(Link* link, const char* sql, bool once, const std::vector<SqlValue>& values, SqlRows* out)
{
    sqlite3* c = link->conn;
    sqlite3_stmt* st = nullptr;
    int code = prepared(link, sql, once, &st);
    for (size_t i = 0; code == SQLITE_OK && i < values.size(); i++) {
        int at = sqlite3_bind_parameter_index(st, ("$" + std::to_string(i + 1)).c_str());
        const SqlValue& v = values[i];
        if (at == 0)
            continue;
        if (v.kind == SqlValue::NUMBER)
            code = sqlite3_bind_int64(st, at, v.number);
        else if (v.kind == SqlValue::BYTES)
            code = sqlite3_bind_blob(st, at, v.text.data(), (int)v.text.size(), SQLITE_TRANSIENT);
        else
            code = sqlite3_bind_text(st, at, v.text.data(), (int)v.text.size(), SQLITE_TRANSIENT);
    }
    while (code == SQLITE_OK && (code = sqlite3_step(st)) == SQLITE_ROW) {
        code = SQLITE_OK;
        if (!out)
            continue;
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); c++) {
            const char* bytes = sqlite3_column_type(st, c) == SQLITE_BLOB ? (const char*)sqlite3_column_blob(st, c)
                                                                           : (const char*)sqlite3_column_text(st, c);
            row.emplace_back(bytes ? bytes : "", bytes ? sqlite3_column_bytes(st, c) : 0);
        }
        out->rows.push_back(std::move(row));
    }
    // Reset at once, so that the statement holds no read of the file.
    if (once) {
        sqlite3_finalize(st);
    } else if (st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (code == SQLITE_DONE && out)
        out->changed = sqlite3_changes(c);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// One transaction on `link`, or for a read the statement alone.
static SqlOutcome transact(Link* link, TransactionKind kind, const SqlWork& work)
{
    sqlite3* c = link->conn;
    int failed = SQLITE_OK;
    std::string why;
    SqlRun run = [&](const char* sql, const std::vector<SqlValue>& values, SqlRows* out) {
        failed = runStatement(link, sql, kind == MIGRATING, values, out);
        if (failed != SQLITE_OK)
            why = sqlite3_errmsg(c);
        return failed == SQLITE_OK;
    };
    // One statement reads one snapshot by itself.
    if (kind == READING) {
        if (work(run))
            return SQL_DONE;
        storeSays("the database refused: " + why);
        return busy(failed) ? SQL_RETRY : SQL_FAILED;
    }
    // A writer takes the lock at once, so it never has to give way halfway.
    // Still busy, it has waited out the busy timeout already.
    if (!exec(c, "BEGIN IMMEDIATE", &why)) {
        storeSays("the database did not begin a transaction: " + why);
        return SQL_FAILED;
    }
    bool worked = work(run);
    if (worked && exec(c, "COMMIT", &why))
        return SQL_DONE;
    int code = worked ? sqlite3_extended_errcode(c) : failed;
    exec(c, "ROLLBACK", nullptr);
    storeSays("the database refused: " + why);
    return busy(code) ? SQL_RETRY : SQL_FAILED;
}

SqlOutcome sqliteTransaction(TransactionKind kind, const SqlWork& work)
{
    // One file has no replica.
    if (kind == READING_BEHIND)
        kind = READING;
    if (kind != READING) {
        auto began = std::chrono::steady_clock::now();
        std::unique_lock<std::timed_mutex> hold(dbLock, std::chrono::milliseconds(WRITE_WAIT_MS));
        if (!hold.owns_lock()) {
            storeSays("a write waited its " + std::to_string(WRITE_WAIT_MS / 1000) + " s for the one before it");
            return SQL_FAILED;
        }
        if (!db)
            return SQL_FAILED;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        sqlite3_busy_timeout(db->conn, WRITE_WAIT_MS - (int)waited.count() > 1 ? WRITE_WAIT_MS - (int)waited.count() : 1);
        return transact(db, kind, work);
    }
    std::string why;
    Link* reader = db ? takeReader(&why) : nullptr;
    if (!reader) {
        storeSays("the database cannot be read: " + why);
        return SQL_FAILED;
    }
    SqlOutcome outcome = transact(reader, kind, work);
    giveBackReader(reader);
    return outcome;
}
