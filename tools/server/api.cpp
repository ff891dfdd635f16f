// Routes, paging, the name's rules and every answer's JSON. The body of a
// submission is gathered here up to its cap; libmicrohttpd does the HTTP.
#include "api.h"
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "aside.h"
#include "deadlines.h"
#include "game_board.h"
#include "ids.h"
#include "rates.h"
#include "site.h"
#include "store.h"
#include "verify.h"

// Answers the HTTP requests of the score board, and of the site if one is served. libmicrohttpd
// calls apiAnswer several times for one request: the first call makes a RequestState and may
// refuse at once, the next ones gather the body, and then route picks a handler by path and
// method. Submissions and deletes hand their slow work to asideRun and return without an answer;
// the handler is later called again and turns the results left in the state into a status and
// JSON. Reads ask the store directly. apiRequestDone frees the state at the end.
const char MAIN_BOARD[] = "main";

static ApiOptions options;
// Atomic because requests are handled on several threads.
static std::atomic<int> held{0};

// What a request keeps between calls of the handler. A job run aside writes its results here
// through a bare pointer, so the state must outlive the job, and the handler reads the results
// only once the job is done.
struct RequestState {
    std::string body;
    bool answered = false;  // refused before its body: the body is let go by
    // A submission's replay or proof, and then its write, or a delete, was
    // run aside: the handler is called again for it once it is done.
    bool away = false;
    GameBoard where;
    Replayed played;
    GameEntry entry;  // the game counted, as kept
    std::string token;
    ProvenPack proven;
    StoreResult written = STORE_FAILED;
};

// The options are a plain global read without a lock while requests are answered, so set them
// before serving begins.
void apiUse(const ApiOptions& o)
{
    options = o;
}

// Counts the requests that have a RequestState, from their first handler call until
// apiRequestDone.
int apiRequestsHeld()
{
    return held.load();
}

static std::string quoted(const std::string& s)
{
    std::string out = "\"";
    // Unsigned matters: as signed chars, bytes from 0x80 up would be negative and fall under the
    // control character test.
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += (char)ch;
        } else if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += (char)ch;
        }
    }
    return out + "\"";
}

static MHD_Result send(MHD_Connection* c, unsigned status, const std::string& body, const char* type,
                       const char* retryAfter = nullptr)
{
    // The library takes its own copy, because callers pass temporaries that are gone before the
    // answer has been sent.
    MHD_Response* r = MHD_create_response_from_buffer(body.size(), (void*)body.data(), MHD_RESPMEM_MUST_COPY);
    if (!r)
        return MHD_NO;
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    if (retryAfter)
        MHD_add_response_header(r, MHD_HTTP_HEADER_RETRY_AFTER, retryAfter);
    if (!options.allowOrigin.empty()) {
        MHD_add_response_header(r, MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, options.allowOrigin.c_str());
        MHD_add_response_header(r, "Vary", "Origin");
    }
    MHD_Result ok = MHD_queue_response(c, status, r);
    // Gives up this function's reference; a queued response is kept by the library until it has
    // been sent.
    MHD_destroy_response(r);
    return ok;
}

static MHD_Result json(MHD_Connection* c, unsigned status, const std::string& body, const char* retryAfter = nullptr)
{
    return send(c, status, body + "\n", "application/json; charset=utf-8", retryAfter);
}

// The body is one object: a reason of no such game gives {"error": "no such game"}. The reason
// goes through quoted, so it may hold any characters.
static MHD_Result error(MHD_Connection* c, unsigned status, const std::string& why, const char* retryAfter = nullptr)
{
    return json(c, status, "{\"error\": " + quoted(why) + "}", retryAfter);
}

// For store failures that may pass: status 503, with Retry-After asking the client to wait one
// second.
static MHD_Result unavailable(MHD_Connection* c)
{
    return error(c, MHD_HTTP_SERVICE_UNAVAILABLE, "the board cannot be reached; try again", "1");
}

// A query argument whole: a NUL sent in it (as %00) is kept, so that it
// is refused rather than cut short there.
static bool argument(MHD_Connection* c, const char* key, std::string* value)
{
    const char* v = nullptr;
    size_t size = 0;
    if (MHD_lookup_connection_value_n(c, MHD_GET_ARGUMENT_KIND, key, strlen(key), &v, &size) != MHD_YES)
        return false;
    // A key may come without a value. It then counts as sent, with an empty text, which the
    // callers' own checks judge.
    value->assign(v ? v : "", v ? size : 0);
    return true;
}

// A whole number from `least` to `most`, every character a digit.
static bool wholeNumber(const std::string& text, int64_t least, int64_t most, int64_t* v)
{
    // Eighteen digits stay below the largest int64_t, about 9.2e18, so strtoll cannot overflow.
    // Signs, blanks and an empty text are refused here; leading zeros pass, so 007 reads as 7.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *v = strtoll(text.c_str(), nullptr, 10);
    // The value is stored even when it is out of range: callers may use it only when this returns
    // true.
    return *v >= least && *v <= most;
}

// The name entry's own rules: digits, capitals and spaces, at most twenty.
static bool nameAsTyped(const std::string& name)
{
    if (name.empty() || name.size() > 20)
        return false;
    for (char ch : name)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || ch == ' '))
            return false;
    return true;
}

static std::string entryJson(const GameEntry& e)
{
    return "{\"rank\": " + std::to_string(e.rank) + ", \"id\": " + quoted(e.id) + ", \"name\": " + quoted(e.name) +
           ", \"score\": " + std::to_string(e.score) + ", \"level\": " + std::to_string(e.level) +
           ", \"frames\": " + std::to_string(e.frames) + ", \"date\": " + quoted(e.date) + "}";
}

// Aside after the replay: a write waiting on the database's lock would
// hold one of libmicrohttpd's threads, and every connection it answers.
static void keepGame(RequestState* state, const std::string& asked)
{
    const Replayed& played = state->played;
    GameEntry& e = state->entry;
    e.board = state->where.board;
    // A name saved in the recording wins over the one in the query, which serves only when the
    // game has none.
    e.name = played.named && !played.name.empty() ? played.name : asked;
    // Leaves written at STORE_FAILED. submitGame therefore looks at the verdict and the name
    // before it looks at written, or these cases would be answered as an unreachable board.
    if (played.verdict != VERDICT_GAME || e.name.empty())
        return;
    e.score = played.score;
    e.level = played.level;
    e.frames = played.frames;
    // The store is given only the token's hash. The token itself stays in the state for the one
    // answer that shows it.
    state->token = randomHex(32);
    const std::string& recording = state->body;
    // On a pack's board the bytes are known with the board: two packs may
    // name their levels alike, and each takes its own games.
    std::string bytes = e.board == MAIN_BOARD ? sha256Hex(recording) : sha256Hex(e.board + "\n" + recording);
    // The entry goes in by address: its id and rank are not set in this function, and the answer
    // reads them from it after this call.
    state->written =
        storeAddGame(&e, bytes, gameKeyOf(played.course, e.name, e.board), recording, sha256Hex(state->token));
}

// Runs twice for an accepted request. The first pass checks the query and starts the job; the
// second reads the same query again, skips the job and answers from the state.
static MHD_Result submitGame(MHD_Connection* c, RequestState* state)
{
    std::string asked, board;
    bool nameSent = argument(c, "name", &asked);
    // Checked before the job starts, so a bad name costs no replay.
    if (nameSent && !nameAsTyped(asked))
        return error(c, MHD_HTTP_UNPROCESSABLE_CONTENT,
                     "a name is 1 to 20 of the characters the name entry takes: digits, capitals and spaces");
    bool boardSent = argument(c, "board", &board);
    if (boardSent && !boardWritten(board))
        return error(c, MHD_HTTP_BAD_REQUEST, "board is main or a pack's board, 64 hexadecimal digits in lower case");
    if (!state->away) {
        // Set before the job is handed over, so that the next call goes on to the results instead
        // of starting a second replay.
        state->away = true;
        // The pack is read beside the replay, and the game kept there too,
        // not on the server's threads.
        asideRun(c, [state, boardSent, board, asked] {
            // The board and the name are captured by value, since this call's locals are gone when
            // the job runs. The pointer is to the job's own copy; null means that no board was
            // sent, which differs from an empty one.
            state->where = gameBoardOf(state->body, boardSent ? &board : nullptr);
            if (state->where.found == BOARD_FOUND) {
                state->played = verifyRecording(state->body, state->where.pack);
                keepGame(state, asked);
            }
        });
        // No answer is queued yet. The job's end brings the handler back here to give it.
        return MHD_YES;
    }
    const Replayed& played = state->played;
    // The board is judged first: the replay runs only for a board that was found, so otherwise
    // played holds nothing from this game.
    if (state->where.found == BOARD_FAILED)
        return unavailable(c);
    if (state->where.found == BOARD_REFUSED)
        return error(c, MHD_HTTP_UNPROCESSABLE_CONTENT, state->where.why);
    const GameEntry& e = state->entry;
    // A replay that failed says nothing about the game, so the client may send it again (503). A
    // refused one is a judgement on the recording and gets 422 with its reason.
    if (played.verdict == VERDICT_FAILED)
        return error(c, MHD_HTTP_SERVICE_UNAVAILABLE, "the replay of this game failed; try again", "1");
    if (played.verdict == VERDICT_REFUSED)
        return error(c, MHD_HTTP_UNPROCESSABLE_CONTENT, played.why);
    // Reached when the replay counted but neither the recording nor the query gave a name.
    if (e.name.empty())
        return error(c, MHD_HTTP_UNPROCESSABLE_CONTENT, "the game saved no name: send one with ?name=");
    if (state->written == STORE_DUPLICATE)
        return error(c, MHD_HTTP_CONFLICT, "this game is on the board already");
    if (state->written != STORE_OK)
        return unavailable(c);
    // The only answer that carries the token, which a later delete must present; entryJson leaves
    // it out.
    return json(c, MHD_HTTP_CREATED,
                "{\"id\": " + quoted(e.id) + ", \"board\": " + quoted(e.board) + ", \"name\": " + quoted(e.name) +
                    ", \"score\": " + std::to_string(e.score) + ", \"level\": " + std::to_string(e.level) +
                    ", \"frames\": " + std::to_string(e.frames) + ", \"rank\": " + std::to_string(e.rank) +
                    ", \"token\": " + quoted(state->token) + "}");
}

// A pack counts only once the bot has finished every level of it; the
// same levels sent again answer with the board they have.
static MHD_Result submitPack(MHD_Connection* c, RequestState* state)
{
    if (!state->away) {
        state->away = true;
        // Only a proven pack is stored. For the other verdicts written keeps STORE_FAILED, so the
        // second pass must sort them out before it reads written.
        asideRun(c, [state] {
            state->proven = provePack(state->body);
            if (state->proven.verdict == PACK_PROVEN)
                state->written = storeAddPack(state->proven.board, state->proven.levels, state->body);
        });
        return MHD_YES;
    }
    const ProvenPack& proven = state->proven;
    if (proven.verdict == PACK_FAILED)
        return error(c, MHD_HTTP_SERVICE_UNAVAILABLE, "the check of this pack failed; try again", "1");
    // The temporary string behind c_str lives until the whole return expression is done, long
    // enough for the header to be added.
    if (proven.verdict == PACK_BUSY)
        return error(c, MHD_HTTP_SERVICE_UNAVAILABLE, "the server is proving other packs; send this one again later",
                     std::to_string(PROOF_WAIT_S).c_str());
    if (proven.verdict == PACK_UNPROVEN) {
        std::string lines;
        // Turns lines into a list of JSON strings: a\nb\n becomes "a", "b". Text after the last
        // newline is left out, so the last line needs its newline too.
        for (size_t at = 0, end; (end = proven.lines.find('\n', at)) != std::string::npos; at = end + 1)
            lines += (lines.empty() ? "" : ", ") + quoted(proven.lines.substr(at, end - at));
        return json(c, MHD_HTTP_UNPROCESSABLE_CONTENT,
                    "{\"error\": \"not every level of the pack was proven winnable\", \"lines\": [" + lines + "]}");
    }
    StoreResult r = state->written;
    // A duplicate is no error here: the sender gets the board either way, with 201 when the pack
    // is new and 200 when it was kept before.
    if (r != STORE_OK && r != STORE_DUPLICATE)
        return unavailable(c);
    return json(c, r == STORE_OK ? MHD_HTTP_CREATED : MHD_HTTP_OK, "{\"board\": " + quoted(proven.board) + "}");
}

// A text kept as it was sent: a pack or a recording.
static MHD_Result keptText(MHD_Connection* c, StoreResult r, const std::string& text, const char* missing)
{
    // The text of `missing` goes out with the 404, so each caller can name what was looked for.
    // Any other failure counts as an unreachable store.
    if (r == STORE_NOT_FOUND)
        return error(c, MHD_HTTP_NOT_FOUND, missing);
    if (r != STORE_OK)
        return unavailable(c);
    return send(c, MHD_HTTP_OK, text, "text/plain; charset=utf-8");
}

static MHD_Result showPack(MHD_Connection* c, const std::string& board)
{
    KeptPack kept;
    StoreResult r = storePack(board, &kept);
    return keptText(c, r, kept.pack, "no such pack");
}

// A game's pack, for a player who watches it: the levels it was played on.
static MHD_Result showGamePack(MHD_Connection* c, const std::string& id)
{
    std::string pack;
    StoreResult r = storeGamePack(id, &pack);
    return keptText(c, r, pack, "no such game on a pack's board");
}

// The main board, or a pack's that is kept: STORE_NOT_FOUND for any other.
static StoreResult boardKept(const std::string& board)
{
    // The main board needs no question to the store. A name that is not written like a board is
    // answered as not found without asking it either.
    if (board == MAIN_BOARD)
        return STORE_OK;
    return boardWritten(board) ? storeBoardKept(board) : STORE_NOT_FOUND;
}

// Offset counts from 0, so rank 1 is at offset 0. A page past the end still answers 200, with the
// total and whatever entries the store gave. `fresh` is handed on to storeBoard.
static MHD_Result boardPage(MHD_Connection* c, const std::string& board, int64_t offset, int64_t limit,
                            bool fresh = false)
{
    std::vector<GameEntry> entries;
    int64_t total = 0;
    if (storeBoard(board, offset, limit, &entries, &total, fresh) != STORE_OK)
        return unavailable(c);
    std::string out = "{\"board\": " + quoted(board) + ", \"total\": " + std::to_string(total) + ", \"entries\": [";
    for (size_t i = 0; i < entries.size(); i++)
        out += (i ? ", " : "") + entryJson(entries[i]);
    return json(c, MHD_HTTP_OK, out + "]}");
}

static MHD_Result showBoard(MHD_Connection* c, const std::string& board)
{
    // Asked separately so that an unknown board gives 404, while a kept board without games gives
    // an empty page.
    StoreResult kept = boardKept(board);
    if (kept == STORE_NOT_FOUND)
        return error(c, MHD_HTTP_NOT_FOUND, "no such board");
    if (kept != STORE_OK)
        return unavailable(c);
    std::string offsetText, limitText;
    int64_t offset = 0, limit = 10;
    // An argument that was not sent skips the check and leaves the default: offset 0, limit 10.
    if (argument(c, "offset", &offsetText) && !wholeNumber(offsetText, 0, 1000000000, &offset))
        return error(c, MHD_HTTP_BAD_REQUEST, "offset is a whole number from 0");
    if (argument(c, "limit", &limitText) && !wholeNumber(limitText, 1, 100, &limit))
        return error(c, MHD_HTTP_BAD_REQUEST, "limit is a whole number from 1 to 100");
    return boardPage(c, board, offset, limit);
}

// A player's own place: the game and up to n above and below it.
static MHD_Result showAround(MHD_Connection* c, const std::string& board, const std::string& id)
{
    if (!boardWritten(board))
        return error(c, MHD_HTTP_NOT_FOUND, "no such board");
    std::string nText;
    int64_t n = 5, rank = 0;
    if (argument(c, "n", &nText) && !wholeNumber(nText, 0, 50, &n))
        return error(c, MHD_HTTP_BAD_REQUEST, "n is a whole number from 0 to 50");
    bool fromPrimary = false;
    StoreResult r = storeRankOf(board, id, &rank, &fromPrimary);
    if (r == STORE_NOT_FOUND)
        return error(c, MHD_HTTP_NOT_FOUND, "no such game on this board");
    if (r != STORE_OK)
        return unavailable(c);
    // Turns a rank, counted from 1, into an offset, stopping at the top of the board. Rank 8 with
    // n 5 gives offset 2 and limit 11, ranks 3 to 13. Rank 2 gives offset 0 and limit 7, ranks 1
    // to 7, so fewer games are shown above and none are added below.
    int64_t first = rank - 1 - n < 0 ? 0 : rank - 1 - n;
    // A game the replica does not hold yet is shown among the primary's.
    return boardPage(c, board, first, rank + n - first, fromPrimary);
}

static MHD_Result showRecording(MHD_Connection* c, const std::string& id)
{
    std::string recording;
    StoreResult r = storeRecording(id, &recording);
    return keptText(c, r, recording, "no such game");
}

static MHD_Result deleteGame(MHD_Connection* c, const std::string& id, RequestState* state)
{
    if (!state->away) {
        const char* auth = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION);
        // The seven characters are the scheme and its space, matched in exactly this case; the
        // token is all that follows.
        if (!auth || strncmp(auth, "Bearer ", 7) != 0)
            return error(c, MHD_HTTP_FORBIDDEN, "a delete takes the game's token: Authorization: Bearer TOKEN");
        // Set only once a token is there: a request without one is answered on this pass and
        // starts no job.
        state->away = true;
        // Hashed the same way as in keepGame, so the store compares hash with hash. The job gets
        // copies of the hash and the id, not a pointer into the request's headers.
        std::string tokenHash = sha256Hex(auth + 7);
        asideRun(c, [state, id, tokenHash] { state->written = storeDeleteGame(id, tokenHash); });
        return MHD_YES;
    }
    StoreResult r = state->written;
    if (r == STORE_NOT_FOUND)
        return error(c, MHD_HTTP_NOT_FOUND, "no such game");
    if (r == STORE_FORBIDDEN)
        return error(c, MHD_HTTP_FORBIDDEN, "that is not this game's token");
    if (r != STORE_OK)
        return unavailable(c);
    return send(c, MHD_HTTP_NO_CONTENT, "", "application/json; charset=utf-8");
}

// The path's segment after `prefix`, up to the next '/' (or the end).
static bool segmentAfter(const std::string& path, const std::string& prefix, std::string* segment, std::string* rest)
{
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The search starts where the prefix ends, so prefixes end in a slash.
    // /api/v1/games/ab12/recording after /api/v1/games/ gives the segment ab12 and the rest
    // /recording, its slash kept. An empty segment returns false.
    size_t slash = path.find('/', prefix.size());
    *segment = path.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
    *rest = slash == std::string::npos ? "" : path.substr(slash);
    return !segment->empty();
}

// Exact paths are tried first, then those with a segment, and the site last. A request whose job
// ran aside comes through here again, so the same method and path must lead to the same handler
// both times.
static MHD_Result route(MHD_Connection* c, const std::string& method, const std::string& path, RequestState* state)
{
    std::string segment, rest;
    // A browser's preflight gets the same answer on any path. Without an allowed origin OPTIONS
    // gets no special treatment and meets the method checks below.
    if (method == "OPTIONS" && !options.allowOrigin.empty()) {
        MHD_Response* r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(r, MHD_HTTP_HEADER_ACCESS_CONTROL_ALLOW_ORIGIN, options.allowOrigin.c_str());
        MHD_add_response_header(r, "Access-Control-Allow-Methods", "GET, POST, DELETE");
        MHD_add_response_header(r, "Access-Control-Allow-Headers", "Authorization, Content-Type");
        MHD_Result ok = MHD_queue_response(c, MHD_HTTP_NO_CONTENT, r);
        MHD_destroy_response(r);
        return ok;
    }
    if (path == "/healthz") {
        if (method != "GET" && method != "HEAD")
            return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, "GET only");
        if (!storeHealthy())
            return unavailable(c);
        // Without its replica the board is still whole: the primary reads.
        const char* replica = !storeReplicated()      ? ""
                              : storeReplicaHealthy() ? ", \"replica\": \"ok\""
                                                      : ", \"replica\": \"unreachable\"";
        return json(c, MHD_HTTP_OK, std::string("{\"status\": \"ok\"") + replica + "}");
    }
    if (path == "/api/v1/games") {
        if (method != "POST")
            return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, "POST a recording here");
        return submitGame(c, state);
    }
    if (path == "/api/v1/packs") {
        if (method != "POST")
            return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, "POST a pack of levels here");
        return submitPack(c, state);
    }
    // With anything after the segment the path matches no route here and runs on to the 404 at the
    // end.
    if (segmentAfter(path, "/api/v1/packs/", &segment, &rest) && rest.empty()) {
        if (method != "GET")
            return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, "GET only");
        return showPack(c, segment);
    }
    if (segmentAfter(path, "/api/v1/boards/", &segment, &rest)) {
        std::string id, after;
        // The rest is either empty, for the board itself, or /around/ID with nothing behind it;
        // other endings fall through to the 404.
        bool around = segmentAfter(rest, "/around/", &id, &after) && after.empty();
        if (rest.empty() || around) {
            if (method != "GET")
                return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, "GET only");
            return around ? showAround(c, segment, id) : showBoard(c, segment);
        }
    }
    if (segmentAfter(path, "/api/v1/games/", &segment, &rest)) {
        if (rest == "/recording" && method == "GET")
            return showRecording(c, segment);
        if (rest == "/pack" && method == "GET")
            return showGamePack(c, segment);
        if (rest.empty() && method == "DELETE")
            return deleteGame(c, segment, state);
        // A known path with the wrong method gets 405, while an unknown ending falls through to
        // 404.
        if (rest == "/recording" || rest == "/pack" || rest.empty())
            return error(c, MHD_HTTP_METHOD_NOT_ALLOWED, rest.empty() ? "DELETE only" : "GET only");
    }
    // Paths under /api/ are kept from the site, so a mistyped one gets the JSON error rather than
    // a page.
    if (siteServed() && path.compare(0, 5, "/api/") != 0 && (method == "GET" || method == "HEAD"))
        return siteAnswer(c, path);
    return error(c, MHD_HTTP_NOT_FOUND, "nothing here");
}

// A refusal made as the headers arrive, before any body is read.
static bool refusedAtOnce(MHD_Connection* c, const char* url, const char* method, MHD_Result* queued)
{
    // A body said to be over the cap is refused before it is read.
    int64_t length = 0;
    const char* declared = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    // A length that is not a plain number is refused like one over the cap; a length equal to the
    // cap passes. This comes before the rate is taken, so such a request does not count against
    // the address.
    if (declared && (!wholeNumber(declared, 0, INT64_MAX / 2, &length) || length > (int64_t)RECORDING_MOST_BYTES)) {
        *queued = error(c, MHD_HTTP_CONTENT_TOO_LARGE, strcmp(url, "/api/v1/packs") == 0
                                                           ? "a pack of levels is at most 1 MiB"
                                                           : "a recording is at most 1 MiB");
        return true;
    }
    bool writes = strcmp(method, "POST") == 0 || strcmp(method, "DELETE") == 0;
    const MHD_ConnectionInfo* from = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // Gives the seconds to wait, 0 meaning go on. POST and DELETE draw on one allowance and all
    // other methods on another.
    int wait = rateTake(from ? from->client_addr : nullptr, writes ? RATE_SUBMIT : RATE_READ);
    if (wait) {
        std::string seconds = std::to_string(wait);
        *queued = error(c, MHD_HTTP_TOO_MANY_REQUESTS,
              std::string("too many ") + (writes ? "games, packs and deletes sent" : "requests") + " from this address; try again in " +
                  seconds + " s",
              seconds.c_str());
        return true;
    }
    return false;
}

// The library keeps *requestState between the calls for one request, and null marks the first
// call. A call with upload bytes brings a piece of the body; one with none means the body is
// complete or a job run aside has finished.
MHD_Result apiAnswer(void*, MHD_Connection* c, const char* url, const char* method, const char*,
                     const char* upload, size_t* uploadSize, void** requestState)
{
    RequestState* state = (RequestState*)*requestState;
    if (!state) {
        state = new RequestState;
        *requestState = state;
        // Raised before a refusal can be made, because apiRequestDone lowers it for refused
        // requests too.
        held++;
        deadlineHeadersDone(c);
        MHD_Result queued = MHD_YES;
        state->answered = refusedAtOnce(c, url, method, &queued);
        // Either the result of queueing the refusal, or MHD_YES to go on to the body.
        return queued;
    }
    // The refusal is queued already. Setting the size to 0 tells the library that the bytes were
    // consumed, and they are dropped.
    if (state->answered) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (*uploadSize) {
        // Checked before appending, so the body in memory stays within the cap; a body of exactly
        // the cap is taken.
        if (state->body.size() + *uploadSize > RECORDING_MOST_BYTES) {
            // A body sent without its length and over the cap: the
            // connection goes, and nothing more of it is read.
            return MHD_NO;
        }
        state->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    // Reached again when a job run aside is done, so this call must bear being repeated for one
    // request.
    deadlineBodyDone(c);
    return route(c, method, url, state);
}

// The counterpart of the first apiAnswer call, run when a request ends, whether answered or broken
// off. The state is null if apiAnswer made none, and then nothing was counted either.
void apiRequestDone(void*, MHD_Connection* c, void** requestState, MHD_RequestTerminationCode)
{
    RequestState* state = (RequestState*)*requestState;
    if (!state)
        return;
    deadlineAnswered(c);
    delete state;
    *requestState = nullptr;
    // Lowered after the state is freed, so a count of zero means that no state is left.
    held--;
}
