// A recording replayed by a worker process of its own (quenzar-replay), and
// a pack of levels proven by one (quenzar-prove), at most `workers` at once
// and the proofs on half of them at most, so that nothing sent can crash,
// hang or fill the server, nor keep games waiting behind packs: the worker
// limits its own time, memory and files, and is killed when it outlasts
// its time on the clock.
#pragma once
#include <cstdint>
#include <string>

enum Verdict {
    VERDICT_GAME,     // a counted game: score, level, frames, course, and the name when one was saved
    VERDICT_REFUSED,  // why says why
    VERDICT_FAILED,   // the worker died or said nothing it should
};

struct Replayed {
    Verdict verdict = VERDICT_FAILED;
    uint32_t score = 0, frames = 0;
    int32_t level = 0;
    bool named = false;
    std::string name;
    std::string course;  // the digest of what was played, frame by frame: the same game, the same course
    std::string why;
};

// The worker program and the game's data folder it reads.
void verifyUse(const std::string& workerPath, const std::string& dataFolder, int workers);
// The threads enough to wait on the pool: one for each worker, each pack
// waiting for a place, and as many games waiting to go before them.
int verifyWaiters();
// The recording played on the game's own levels, or on `pack` (a pack's
// text as it was kept) when one is given.
Replayed verifyRecording(const std::string& recording, const std::string& pack = "");
// The key a game is kept under: the same course under the same name on
// the same board is the same game, however its recording was padded
// around it. A game on the main board is keyed without its board, as
// games were before there were others.
std::string gameKeyOf(const std::string& course, const std::string& name, const std::string& board);

enum PackVerdict {
    PACK_PROVEN,    // every level winnable: board names it
    PACK_UNPROVEN,  // lines say why
    PACK_FAILED,    // the worker died or said nothing it should
    PACK_BUSY,      // the pool had no place for a proof in time
};

struct ProvenPack {
    PackVerdict verdict = PACK_FAILED;
    std::string board;
    std::string levels;  // the name a recording made on the pack gives its levels
    std::string lines;   // the checker's, one a line, each ending in '\n'
};

// A pack's proof takes seconds to minutes: one that finds no place within
// this is refused, rather than holding its connection behind others.
constexpr int PROOF_WAIT_S = 10;

// The pack worker, which reads the same data folder.
void proveUse(const std::string& workerPath);
ProvenPack provePack(const std::string& pack);
// A pack proven when it was sent, named again without the bot: held to the
// game's rules and compiled, PACK_PROVEN with its board and levels.
ProvenPack namePack(const std::string& pack);
