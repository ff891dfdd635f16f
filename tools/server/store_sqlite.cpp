// The board's engine on one machine: a SQLite file in WAL mode, each commit
// on disk before it is acknowledged, a busy timeout, one connection whose
// transactions are taken in turn.
#include <sqlite3.h>
#include <mutex>
#include "store_engine.h"

static sqlite3* db = nullptr;
static std::mutex dbLock;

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

bool sqliteOpen(const std::string& file, std::string* why)
{
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *why = db ? sqlite3_errmsg(db) : "out of memory";
        sqliteClose();
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // WAL lets readers go on beside the writer; FULL syncs each commit.
    if (!exec("PRAGMA journal_mode = WAL", why) || !exec("PRAGMA synchronous = FULL", why) ||
        !exec("PRAGMA foreign_keys = ON", why)) {
        sqliteClose();
        return false;
    }
    return true;
}

void sqliteClose()
{
    sqlite3_close_v2(db);
    db = nullptr;
}

static bool busy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Runs one statement, its values bound by their names ($1, $2, ...), so a
// value named twice in the text is bound once.
static int runStatement(const char* sql, const std::vector<SqlValue>& values, SqlRows* out)
{
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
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
    sqlite3_finalize(st);
    if (code == SQLITE_DONE && out)
        out->changed = sqlite3_changes(db);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

SqlOutcome sqliteTransaction(TransactionKind kind, const SqlWork& work)
{
    std::lock_guard<std::mutex> hold(dbLock);
    if (!db)
        return SQL_FAILED;
    int failed = SQLITE_OK;
    std::string why;
    SqlRun run = [&](const char* sql, const std::vector<SqlValue>& values, SqlRows* out) {
        failed = runStatement(sql, values, out);
        if (failed != SQLITE_OK)
            why = sqlite3_errmsg(db);
        return failed == SQLITE_OK;
    };
    // A writer takes the lock at once, so it never has to give way halfway.
    if (!exec(kind == READING ? "BEGIN" : "BEGIN IMMEDIATE", &why)) {
        storeSays("the database did not begin a transaction: " + why);
        return busy(sqlite3_extended_errcode(db)) ? SQL_RETRY : SQL_FAILED;
    }
    bool worked = work(run);
    if (worked && exec("COMMIT", &why))
        return SQL_DONE;
    int code = worked ? sqlite3_extended_errcode(db) : failed;
    exec("ROLLBACK", nullptr);
    storeSays("the database refused: " + why);
    return busy(code) ? SQL_RETRY : SQL_FAILED;
}
