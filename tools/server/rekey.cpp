// Each game kept without a key is replayed again as when it was sent, so
// that from then on no copy of it is taken, padded or not.
#include "rekey.h"
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include "store.h"
#include "verify.h"

// Games read from the board at a time: their recordings are held at once.
constexpr int64_t BATCH = 64;

int rekeyGames(int workers)
{
    int keyed = 0, twins = 0, unplayed = 0;
    bool failed = false;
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
        std::atomic<size_t> next{0};
        std::vector<std::thread> replaying;
        for (int t = 0; t < workers; t++)
            replaying.emplace_back([&] {
                for (size_t i; (i = next++) < games.size();)
                    played[i] = verifyRecording(games[i].recording);
            });
        for (std::thread& t : replaying)
            t.join();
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
            StoreResult r = storeKeyGame(games[i].id, gameKeyOf(played[i].course, games[i].name));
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
