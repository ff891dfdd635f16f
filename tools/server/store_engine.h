// What a database engine gives the board's store: transactions that run the
// store's statements, their values bound as $1, $2, ... on either engine.
// The store (store.cpp) holds the SQL and the retries; an engine only runs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SqlValue {
    enum Kind { TEXT, NUMBER, BYTES } kind;
    std::string text;   // TEXT and BYTES
    int64_t number = 0;
    SqlValue(const std::string& s) : kind(TEXT), text(s) {}
    SqlValue(int64_t v) : kind(NUMBER), number(v) {}
    static SqlValue bytes(const std::string& s)
    {
        SqlValue v(s);
        v.kind = BYTES;
        return v;
    }
};

// A statement's rows, every value as its text (a blob as its bytes), and
// the rows it changed.
struct SqlRows {
    std::vector<std::vector<std::string>> rows;
    int64_t changed = 0;
};

enum SqlOutcome {
    SQL_DONE,    // committed
    SQL_RETRY,   // refused for a conflict with another transaction: run it again
    SQL_FAILED,  // not committed: the database is unreachable or refused
};

enum TransactionKind {
    READING,   // one statement that writes nothing, in a snapshot of its own:
               // no transaction is begun around it
    READING_BEHIND,  // as READING, from the replica where there is one: it
                     // may not hold the latest writes yet
    WRITING,   // serializable with every other writer
    MIGRATING, // the schema's change: one server at a time
};

// Runs one statement of the transaction, prepared once on each connection
// and kept (a migration's are not); false when it failed, and then the transaction is to end at once.
using SqlRun = std::function<bool(const char* sql, const std::vector<SqlValue>& values, SqlRows* out)>;
// The transaction's work: false when a statement of it failed.
using SqlWork = std::function<bool(const SqlRun& run)>;

// SQLite: one connection, its calls taken in turn.
bool sqliteOpen(const std::string& file, std::string* why);
void sqliteClose();
SqlOutcome sqliteTransaction(TransactionKind kind, const SqlWork& work);

// PostgreSQL: a pool of connections, each made again when it was lost.
bool pgOpen(const std::string& uri, std::string* why);
void pgClose();
SqlOutcome pgTransaction(TransactionKind kind, const SqlWork& work);
// Reads READING_BEHIND from a streaming replica of the database; false
// only when libpq cannot read the URI. A replica that does not answer is
// said, and tried again as the reads come.
bool pgOpenReplica(const std::string& uri, std::string* why);

// One line on standard error for the operator, not said again until
// another has been.
void storeSays(const std::string& line);
