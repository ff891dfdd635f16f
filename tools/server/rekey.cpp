// Each game kept without a key is replayed again as when it was sent, so
// that from then on no copy of it is taken, padded or not; each pack kept
// before packs were named is named by the pack worker, so that games made
// on it find it.
#include "rekey.h"
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>
#include "store.h"
#include "verify.h"

// Games read from the board at a time: their recordings are held at once.
constexpr int64_t BATCH = 64;

// `work(i)` for each i below `count`, `workers` at once.
static void spread(size_t count, int workers, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; t++)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                work(i);
        });
    for (std::thread& t : threads)
        t.join();
}

// A pack was proven when it was sent: it is compiled again, not played.
static bool namePacks(int workers)
{
    int named = 0, unnamed = 0;
    bool failed = false;
    std::string after;
    for (;;) {
        std::vector<KeptPack> packs;
        if (storeUnnamedPacks(after, BATCH, &packs) != STORE_OK) {
            fprintf(stderr, "quenzar-server: the packs without a name could not be read\n");
            failed = true;
            break;
        }
        if (packs.empty())
            break;
        after = packs.back().board;
        std::vector<ProvenPack> names(packs.size());
        spread(packs.size(), workers, [&](size_t i) { names[i] = namePack(packs[i].pack); });
        for (size_t i = 0; i < packs.size(); i++) {
            const char* board = packs[i].board.c_str();
            if (names[i].verdict == PACK_FAILED) {
                fprintf(stderr, "quenzar-server: the pack %s could not be compiled\n", board);
                failed = true;
            } else if (names[i].verdict != PACK_PROVEN || names[i].board != packs[i].board) {
                fprintf(stderr, "quenzar-server: the pack %s is no longer the pack of its board\n", board);
                unnamed++;
            } else if (storeNamePack(packs[i].board, names[i].levels) == STORE_FAILED) {
                fprintf(stderr, "quenzar-server: the pack %s could not be named\n", board);
                failed = true;
            } else {
                named++;
            }
        }
    }
    printf("quenzar-server: packs named: %d; no longer the pack of their board: %d\n", named, unnamed);
    return !failed;
}

int rekeyGames(int workers)
{
    int keyed = 0, twins = 0, unplayed = 0;
    bool failed = !namePacks(workers);
    std::string after;
    for (;;) {
        std::vector<KeylessGame> games;
        if (storeKeylessGames(after, BATCH, &games) != STORE_OK) {
            fprintf(stderr, "quenzar-server: the games without a key could not be read\n");
            failed = true;
            break;
        }
        if (games.empty())
            break;
        after = games.back().id;
        std::vector<Replayed> played(games.size());
        spread(games.size(), workers, [&](size_t i) { played[i] = verifyRecording(games[i].recording); });
        for (size_t i = 0; i < games.size(); i++) {
            const char* id = games[i].id.c_str();
            if (played[i].verdict == VERDICT_FAILED) {
                fprintf(stderr, "quenzar-server: the replay of game %s failed\n", id);
                failed = true;
                continue;
            }
            if (played[i].verdict == VERDICT_REFUSED) {
                fprintf(stderr, "quenzar-server: game %s no longer replays to a game: %s\n", id, played[i].why.c_str());
                unplayed++;
                continue;
            }
            // Every game kept before games had keys is on the main board.
            StoreResult r = storeKeyGame(games[i].id, gameKeyOf(played[i].course, games[i].name, "main"));
            if (r == STORE_DUPLICATE)
                fprintf(stderr, "quenzar-server: game %s is a game kept already: left without a key\n", id), twins++;
            else if (r == STORE_OK)
                keyed++;
            else if (r != STORE_NOT_FOUND)
                fprintf(stderr, "quenzar-server: game %s could not be given its key\n", id), failed = true;
        }
    }
    printf("quenzar-server: keys given: %d; games kept already, left without: %d; not replayed to a game: %d\n", keyed,
           twins, unplayed);
    return failed ? 1 : 0;
}
