// The board's engine for more than one machine: PostgreSQL through libpqxx,
// the --db URI handed to libpq as it is. A pool of connections, one per
// request at a time and a few dozen at most, each with the statements it
// has prepared; a connection lost is made again on the next request, so
// the board answers as soon as the database is back. Every wait on the
// database is bounded, so one that never answers holds no thread for long.
// A streaming replica given for the boards' reads has a pool of its own,
// held to the same bounds.
// libpqxx speaks in exceptions: they are caught here, at each call into
// it, and go no further.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <libpq-fe.h>
#include <pqxx/pqxx>
#include <sys/socket.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include "pg_watch.h"
#include "store_engine.h"

// A connection and the names of the statements prepared on it, by their
// text: a statement is parsed and planned once a connection, not once a
// request.
struct Link {
    pqxx::connection conn;
    std::unordered_map<std::string, std::string> prepared;
    explicit Link(const std::string& uri) : conn(uri) {}
};

// Connections made to one database and not dropped, idle or in use,
// whatever the server's threads: three servers stay under PostgreSQL's
// default of 100.
constexpr int LINKS_MOST = 32;

// The connections to one database and what is known of it.
struct Pool {
    const char* called;   // as the operator is told of it
    std::string target;
    std::mutex lock;
    std::vector<Link*> idle;
    int links = 0;  // at most LINKS_MOST
    std::condition_variable linkFreed;
    std::atomic<bool> lost{false};
    // While the database is lost, one request at a time tries a connection.
    std::atomic<bool> trying{false};
    explicit Pool(const char* name) : called(name) {}
};

static Pool primary("the database");
static Pool replica("the replica");
static bool replicated = false;

// A statement the database takes longer than this over (a lock held by
// another session, say) is cancelled by the database itself; a request
// whose database does not answer at all is given up on the server's own
// clock. A migration, before the server answers anyone, may take longer.
constexpr int STATEMENT_MS = 2000;
constexpr int ATTEMPT_MS = 3000;
constexpr int MIGRATION_MS = 60000;
static const char MIGRATION_STATEMENT_TIMEOUT[] = "SET LOCAL statement_timeout = 60000";

// Any number: the key of the lock that lets one server migrate at a time.
static const char MIGRATION_LOCK[] = "SELECT pg_advisory_xact_lock(7311)";
static const unsigned BYTEA_OID = 17;

static std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// An idle connection whose database went silent is found out by the
// keepalives, and data it never acknowledges fails the connection.
static void holdToTime(pqxx::connection* c)
{
    int on = 1, idleSeconds = 10, probeSeconds = 5, probes = 3;
    unsigned unacknowledgedMs = 5000;
    int fd = c->sock();
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &probeSeconds, sizeof probeSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
    PgWatched* w = pgWatchFrom(fd, ATTEMPT_MS);
    c->set_variable("statement_timeout", std::to_string(STATEMENT_MS));
    if (pgWatchEnd(w))
        throw pqxx::broken_connection("the database did not answer in time");
}

static void linkGone(Pool& p)
{
    std::lock_guard<std::mutex> hold(p.lock);
    p.links--;
    p.linkFreed.notify_one();
}

static void drop(Pool& p, Link* c)
{
    delete c;
    linkGone(p);
}

// A connection, or none: *full when every one the server may hold stayed
// in use as long as a request waits for the database.
static Link* take(Pool& p, bool* fresh, std::string* why, bool* full)
{
    *full = false;
    {
        std::unique_lock<std::mutex> hold(p.lock);
        if (!p.linkFreed.wait_for(hold, std::chrono::milliseconds(ATTEMPT_MS),
                                  [&p] { return !p.idle.empty() || p.links < LINKS_MOST; })) {
            *full = true;
            return nullptr;
        }
        if (!p.idle.empty()) {
            Link* c = p.idle.back();
            p.idle.pop_back();
            *fresh = false;
            return c;
        }
        p.links++;
    }
    *fresh = true;
    // The others are answered at once, *why left empty: nothing new to say.
    bool first = p.lost && !p.trying.exchange(true);
    Link* c = nullptr;
    if (!p.lost || first) {
        try {
            c = new Link(p.target);
            holdToTime(&c->conn);
        } catch (const std::exception& e) {
            *why = firstLine(e.what());
            delete c;
            c = nullptr;
        }
    }
    if (first)
        p.trying = false;
    if (!c)
        linkGone(p);
    return c;
}

static void giveBack(Pool& p, Link* c)
{
    std::lock_guard<std::mutex> hold(p.lock);
    p.idle.push_back(c);
    p.linkFreed.notify_one();
}

// Every idle connection goes: after one was lost, the rest were too.
static void dropIdle(Pool& p)
{
    std::lock_guard<std::mutex> hold(p.lock);
    for (Link* c : p.idle)
        delete c;
    p.links -= (int)p.idle.size();
    p.idle.clear();
    p.linkFreed.notify_all();
}

bool pgOpen(const std::string& uri, std::string* why)
{
    // A database host that drops packets would hold a request for minutes.
    setenv("PGCONNECT_TIMEOUT", "3", 0);
    primary.target = uri;
    pgWatchStart();
    bool fresh = true, full = false;
    Link* c = take(primary, &fresh, why, &full);
    if (!c) {
        pgWatchStop();
        return false;
    }
    giveBack(primary, c);
    return true;
}

bool pgOpenReplica(const std::string& uri, std::string* why)
{
    // A URI libpq cannot read is a mistake to say now; a replica that does
    // not answer yet is one of those the reads get past.
    char* bad = nullptr;
    PQconninfoOption* read = PQconninfoParse(uri.c_str(), &bad);
    if (!read) {
        *why = bad ? firstLine(bad) : "out of memory";
        PQfreemem(bad);
        return false;
    }
    PQconninfoFree(read);
    replica.target = uri;
    replicated = true;
    bool fresh = true, full = false;
    std::string unanswered;
    Link* c = take(replica, &fresh, &unanswered, &full);
    if (c)
        giveBack(replica, c);
    else {
        replica.lost = true;
        storeSays("the replica cannot be reached: " + unanswered);
    }
    return true;
}

void pgClose()
{
    dropIdle(primary);
    dropIdle(replica);
    replicated = false;
    pgWatchStop();
}

static std::string texted(const SqlValue& v)
{
    if (v.kind == SqlValue::NUMBER)
        return std::to_string(v.number);
    if (v.kind == SqlValue::TEXT)
        return v.text;
    // bytea's hex input form
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + 2 * v.text.size());
    for (unsigned char ch : v.text) {
        out += HEX[ch >> 4];
        out += HEX[ch & 15];
    }
    return out;
}

enum Attempt { ATTEMPT_DONE, ATTEMPT_RETRY, ATTEMPT_FAILED, ATTEMPT_LOST };

// The connection's state is lost or the server is going away.
static bool connectionGone(const std::string& sqlstate)
{
    return sqlstate.compare(0, 2, "08") == 0 || sqlstate.compare(0, 3, "57P") == 0;
}

// The name `sql` is prepared under on `c`, defined on its first use.
static const std::string& preparedName(Link& c, const char* sql)
{
    auto known = c.prepared.find(sql);
    if (known != c.prepared.end())
        return known->second;
    std::string name = "q" + std::to_string(c.prepared.size());
    c.conn.prepare(name, sql);
    return c.prepared.emplace(sql, name).first->second;
}

template <typename Transaction>
static Attempt once(Link& c, bool migrating, const SqlWork& work, const std::string& called)
{
    std::exception_ptr failure;
    try {
        Transaction t(c.conn);
        if (migrating) {
            t.exec(MIGRATION_STATEMENT_TIMEOUT);
            t.exec(MIGRATION_LOCK);
        }
        SqlRun run = [&](const char* sql, const std::vector<SqlValue>& values, SqlRows* out) {
            try {
                std::vector<std::string> texts;
                for (const SqlValue& v : values)
                    texts.push_back(texted(v));
                // A migration's statements run once, and some cannot be prepared.
                pqxx::result r = migrating
                                     ? t.exec_params(sql, pqxx::prepare::make_dynamic_params(texts))
                                     : t.exec_prepared(preparedName(c, sql), pqxx::prepare::make_dynamic_params(texts));
                if (!out)
                    return true;
                for (const pqxx::row& row : r) {
                    std::vector<std::string> values;
                    for (pqxx::row::size_type i = 0; i < row.size(); i++) {
                        const pqxx::field f = row[i];
                        if (f.is_null())
                            values.emplace_back();
                        else if (r.column_type(i) == BYTEA_OID)
                            values.push_back(pqxx::binarystring(f).str());
                        else
                            values.emplace_back(f.c_str(), f.size());
                    }
                    out->rows.push_back(std::move(values));
                }
                out->changed = (int64_t)r.affected_rows();
                return true;
            } catch (...) {
                failure = std::current_exception();
                return false;
            }
        };
        if (!work(run)) {
            if (failure)
                std::rethrow_exception(failure);
            return ATTEMPT_FAILED;
        }
        t.commit();
        return ATTEMPT_DONE;
    } catch (const pqxx::serialization_failure&) {
        return ATTEMPT_RETRY;
    } catch (const pqxx::deadlock_detected&) {
        return ATTEMPT_RETRY;
    } catch (const pqxx::in_doubt_error& e) {
        storeSays("a commit's outcome is unknown: " + firstLine(e.what()));
        return ATTEMPT_FAILED;
    } catch (const pqxx::broken_connection&) {
        return ATTEMPT_LOST;
    } catch (const pqxx::sql_error& e) {
        if (e.sqlstate() == "40001" || e.sqlstate() == "40P01")
            return ATTEMPT_RETRY;
        if (connectionGone(e.sqlstate()))
            return ATTEMPT_LOST;
        storeSays(called + " refused: " + firstLine(e.what()));
        return ATTEMPT_FAILED;
    } catch (const std::exception& e) {
        storeSays(called + " failed: " + firstLine(e.what()));
        return ATTEMPT_FAILED;
    }
}

static Attempt attempt(Link& c, TransactionKind kind, const SqlWork& work, const std::string& called)
{
    // One statement reads one snapshot: a BEGIN and a COMMIT around it
    // would only be two more trips to the database.
    if (kind == READING || kind == READING_BEHIND)
        return once<pqxx::nontransaction>(c, false, work, called);
    // A migration's statements each see what was committed before them, so
    // one that waited on the lock sees the schema the other server made.
    if (kind == MIGRATING)
        return once<pqxx::transaction<pqxx::read_committed>>(c, true, work, called);
    return once<pqxx::transaction<pqxx::serializable>>(c, false, work, called);
}

SqlOutcome pgTransaction(TransactionKind kind, const SqlWork& work)
{
    Pool& p = kind == READING_BEHIND && replicated ? replica : primary;
    const std::string called = p.called;
    // A connection from the pool may have died with the database meanwhile:
    // then once more, on a new one.
    for (int tries = 0; tries < 2; tries++) {
        bool fresh = true, full = false;
        std::string why;
        Link* c = take(p, &fresh, &why, &full);
        if (!c && full) {
            storeSays("every connection to " + called + " stayed in use");
            return SQL_FAILED;
        }
        if (!c) {
            p.lost = true;
            if (!why.empty())
                storeSays(called + " cannot be reached: " + why);
            return SQL_FAILED;
        }
        PgWatched* w = pgWatchFrom(c->conn.sock(), kind == MIGRATING ? MIGRATION_MS : ATTEMPT_MS);
        Attempt a = attempt(*c, kind, work, called);
        // Shut by the watch, the connection goes; the answer may have come
        // just before. Not tried again: a database that does not answer
        // would hold the request as long again for its new connection.
        if (pgWatchEnd(w)) {
            drop(p, c);
            dropIdle(p);
            if (a == ATTEMPT_DONE)
                return SQL_DONE;
            p.lost = true;
            storeSays(called + " did not answer within " + std::to_string(ATTEMPT_MS / 1000) + " s");
            return SQL_FAILED;
        }
        if (a == ATTEMPT_LOST) {
            drop(p, c);
            dropIdle(p);
            if (fresh) {
                p.lost = true;
                storeSays(called + "'s connection was lost");
                return SQL_FAILED;
            }
            continue;
        }
        giveBack(p, c);
        if (a == ATTEMPT_DONE && p.lost.exchange(false))
            storeSays(called + " answers again");
        return a == ATTEMPT_DONE ? SQL_DONE : a == ATTEMPT_RETRY ? SQL_RETRY : SQL_FAILED;
    }
    return SQL_FAILED;
}
