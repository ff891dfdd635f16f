// The worker pool: one process a recording, spawned without a fork of the
// server's threads, its input written and its verdict read under a
// deadline.
#include "verify.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include "ids.h"

extern char** environ;

static std::string workerProgram, dataFolder;

// The pool's places. Proofs hold at most half of them (one with a single
// worker), so that a pack's minutes of search leave room for games, and a
// game waiting goes before a pack waiting.
struct Pool {
    int workers = 1, free = 1;
    int proofs = 0;         // running
    int proofsWaiting = 0;  // at most as many as may run: one behind them would wait too long
    int gamesWaiting = 0;
};
static Pool pool;
static std::mutex poolLock;
static std::condition_variable poolFreed;

static std::string proveProgram;

// Longer than each worker's own limit on CPU time: a worker that waits on
// nothing never gets this far.
constexpr int WORKER_DEADLINE_MS = 60000;
constexpr int PROVE_DEADLINE_MS = 180000;

void verifyUse(const std::string& workerPath, const std::string& data, int workers)
{
    workerProgram = workerPath;
    dataFolder = data;
    pool = Pool{};
    pool.workers = pool.free = workers;
}

static int proofPlaces()
{
    return pool.workers / 2 > 0 ? pool.workers / 2 : 1;
}

int verifyWaiters()
{
    return pool.workers + 2 * proofPlaces();
}

static int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Feeds the recording and gathers what the worker writes until it closes
// its output; false past the deadline.
static bool converse(int in, int out, const std::string& recording, int deadlineMs, std::string* said)
{
    size_t written = 0;
    if (recording.empty())
        close(in), in = -1;
    int64_t deadline = nowMs() + deadlineMs;
    for (;;) {
        struct pollfd fds[2] = {{out, POLLIN, 0}, {written < recording.size() ? in : -1, POLLOUT, 0}};
        int64_t left = deadline - nowMs();
        if (left <= 0)
            return false;
        int n = poll(fds, 2, (int)left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) {
            ssize_t w = write(in, recording.data() + written, recording.size() - written);
            // A worker that has its verdict stops reading: the rest is not needed.
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                written = recording.size();
            else if (w > 0)
                written += (size_t)w;
            if (written >= recording.size())
                close(in), in = -1;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[4096];
            ssize_t r = read(out, buf, sizeof buf);
            if (r == 0)
                break;
            if (r < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (r > 0 && said->size() < 65536)
                said->append(buf, (size_t)r);
        }
    }
    if (in >= 0)
        close(in);
    return true;
}

static Replayed readVerdict(const std::string& said)
{
    Replayed r;
    size_t end = said.find('\n');
    std::string first = said.substr(0, end);
    if (first.compare(0, 8, "refused ") == 0) {
        r.verdict = VERDICT_REFUSED;
        r.why = first.substr(8);
        return r;
    }
    unsigned score, frames;
    int level, used = 0;
    if (sscanf(first.c_str(), "game %u %d %u%n", &score, &level, &frames, &used) != 3 || (size_t)used != first.size())
        return r;
    r.score = score;
    r.level = level;
    r.frames = frames;
    // Then the name, when one was saved, and the course, whole.
    for (size_t at = end; at != std::string::npos && at + 1 < said.size();) {
        size_t lineEnd = said.find('\n', at + 1);
        std::string line = said.substr(at + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - at - 1);
        if (line.compare(0, 5, "name ") == 0) {
            r.named = true;
            r.name = line.substr(5);
        } else if (line.compare(0, 7, "course ") == 0 && line.size() == 7 + 32 &&
                   line.find_first_not_of("0123456789abcdef", 7) == std::string::npos && lineEnd != std::string::npos) {
            r.course = line.substr(7);
        }
        at = lineEnd;
    }
    if (!r.course.empty())
        r.verdict = VERDICT_GAME;
    return r;
}

// What the worker `program` said of `input`, once it ended well; false when
// it could not start, died, failed or outlasted the deadline.
static bool askWorker(const std::string& program, const char* option, const std::string& input, int deadlineMs,
                      std::string* said)
{
    int toWorker[2], fromWorker[2];
    if (pipe2(toWorker, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromWorker, O_CLOEXEC) != 0) {
        close(toWorker[0]), close(toWorker[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {program.c_str(), option ? option : dataFolder.c_str(), option ? dataFolder.c_str() : nullptr,
                          nullptr};
    pid_t pid;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toWorker[0]);
    close(fromWorker[1]);
    if (spawned != 0) {
        close(toWorker[1]);
        close(fromWorker[0]);
        return false;
    }
    fcntl(toWorker[1], F_SETFL, O_NONBLOCK);
    bool spoke = converse(toWorker[1], fromWorker[0], input, deadlineMs, said);
    close(fromWorker[0]);
    if (!spoke)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return spoke && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


// A proof's place, false when it would wait too long for one.
static bool takeProofPlace()
{
    std::unique_lock<std::mutex> hold(poolLock);
    if (pool.proofsWaiting >= proofPlaces())
        return false;
    pool.proofsWaiting++;
    bool taken = poolFreed.wait_for(hold, std::chrono::seconds(PROOF_WAIT_S), [] {
        return pool.free > 0 && pool.gamesWaiting == 0 && pool.proofs < proofPlaces();
    });
    pool.proofsWaiting--;
    if (taken) {
        pool.free--;
        pool.proofs++;
    }
    return taken;
}

static void givePlaceBack(bool proof)
{
    {
        std::lock_guard<std::mutex> hold(poolLock);
        pool.free++;
        pool.proofs -= proof;
    }
    // Games and proofs wait for different things: each looks again.
    poolFreed.notify_all();
}

// The worker's answer for a game, once one of the pool's places is free.
static bool askPooledWorker(const std::string& program, const char* option, const std::string& input,
                            int deadlineMs, std::string* said)
{
    {
        std::unique_lock<std::mutex> hold(poolLock);
        pool.gamesWaiting++;
        poolFreed.wait(hold, [] { return pool.free > 0; });
        pool.gamesWaiting--;
        pool.free--;
    }
    bool answered = askWorker(program, option, input, deadlineMs, said);
    givePlaceBack(false);
    return answered;
}

Replayed verifyRecording(const std::string& recording, const std::string& pack)
{
    std::string said;
    // The pack goes ahead of the recording, its length first.
    bool asked = pack.empty()
                     ? askPooledWorker(workerProgram, nullptr, recording, WORKER_DEADLINE_MS, &said)
                     : askPooledWorker(workerProgram, "--pack", std::to_string(pack.size()) + "\n" + pack + recording,
                                       WORKER_DEADLINE_MS, &said);
    if (!asked)
        return Replayed{};
    return readVerdict(said);
}

std::string gameKeyOf(const std::string& course, const std::string& name, const std::string& board)
{
    return sha256Hex(course + "\n" + name + (board == "main" ? "" : "\n" + board));
}

void proveUse(const std::string& workerPath)
{
    proveProgram = workerPath;
}

static bool hexOf(const std::string& text, size_t digits)
{
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The worker's verdict on a pack, from what it said: its last line
// `verdict BOARD LEVELS`, or unproven after the checker's lines.
static ProvenPack packVerdict(const char* verdict, const std::string& said)
{
    ProvenPack p;
    if (said.empty() || said.back() != '\n')
        return p;
    size_t start = said.rfind('\n', said.size() - 2);
    start = start == std::string::npos ? 0 : start + 1;
    std::string last = said.substr(start, said.size() - 1 - start);
    p.lines = said.substr(0, start);
    size_t word = strlen(verdict) + 1;
    if (last == "unproven") {
        p.verdict = PACK_UNPROVEN;
    } else if (last.compare(0, word, std::string(verdict) + " ") == 0 && last.size() == word + 64 + 1 + 16 &&
               hexOf(last.substr(word, 64), 64) && last[word + 64] == ' ' && hexOf(last.substr(word + 65), 16)) {
        p.verdict = PACK_PROVEN;
        p.board = last.substr(word, 64);
        p.levels = last.substr(word + 65);
    }
    return p;
}

ProvenPack provePack(const std::string& pack)
{
    ProvenPack p;
    if (!takeProofPlace()) {
        p.verdict = PACK_BUSY;
        return p;
    }
    std::string said;
    bool answered = askWorker(proveProgram, nullptr, pack, PROVE_DEADLINE_MS, &said);
    givePlaceBack(true);
    return answered ? packVerdict("proven", said) : p;
}

// Naming takes no longer than a replay: it waits for a place as a game does.
ProvenPack namePack(const std::string& pack)
{
    std::string said;
    if (!askPooledWorker(proveProgram, "--name", pack, WORKER_DEADLINE_MS, &said))
        return ProvenPack{};
    return packVerdict("named", said);
}
