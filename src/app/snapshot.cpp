/*
 * Copies the game's global state into a GameSnapshot and back. Linked lists are flattened by value
 * into vectors and written back into the live nodes; everything else is plain assignment. The two
 * directions must cover the same fields, so a new piece of game state needs a line in both.
 */
#include "app/snapshot.h"
#include <cstdlib>
#include <cstring>
#include "core/random.h"
#include "app/states.h"
#include "world/animate.h"

template <typename T>
static void saveList(const T* head, std::vector<T>* saved)
{
    saved->clear();
    // The copied next pointers mean nothing in the vector; its order alone keeps the list.
    for (const T* r = head; r; r = r->next)
        saved->push_back(*r);
}

// Overwrites the records in place, so that a search trying move after move
// does not go through the allocator for each.
template <typename T>
static void restoreList(T*& head, const std::vector<T>& saved)
{
    // Points at the pointer to fill, head or a node's next, so the first record is no special
    // case.
    T** link = &head;
    for (const T& s : saved) {
        T* r = *link;
        if (!r) {
            // Zeroed memory gives the new node a null next, so the following record allocates in
            // turn.
            r = (T*)calloc(1, sizeof(T));
            if (!r)
                break;
            *link = r;
        }
        // The saved record carries the next of the moment it was saved, perhaps of a node since
        // freed, so the live link is kept around the copy.
        T* next = r->next;
        *r = s;
        r->next = next;
        link = &r->next;
    }
    // With five live nodes and three saved, the last two are cut off and freed here; with none
    // saved, link is still &head and the whole list goes.
    T* rest = *link;
    *link = nullptr;
    while (rest) {
        T* next = rest->next;
        free(rest);
        rest = next;
    }
}

void saveGame(GameSnapshot* s)
{
    memcpy(s->map, map, sizeof map);
    saveList(playerList, &s->players);
    saveList(monsterList, &s->monsters);
    saveList(bombList, &s->bombs);
    saveList(flameList, &s->flames);
    saveList(itemList, &s->items);
    s->score = score;
    s->lives = lives;
    s->levelIndex = levelIndex;
    s->continueLevel = continueLevel;
    s->blastPower = blastPower;
    s->bombCapacity = bombCapacity;
    s->bombsOnMap = bombsOnMap;
    s->respawnX = respawnX;
    s->respawnY = respawnY;
    s->gameState = gameState;
    s->deathPending = deathPending;
    s->deathCountdown = deathCountdown;
    s->framesDone = framesDone;
    s->random = randomState();
    memcpy(s->heartPhase, heartPhase, sizeof heartPhase);
    s->flamesBurntOut = flamesBurntOut;
    s->flamesBurntOutFrame = flamesBurntOutFrame;
}

void restoreGame(const GameSnapshot& s)
{
    memcpy(map, s.map, sizeof map);
    restoreList(playerList, s.players);
    restoreList(monsterList, s.monsters);
    restoreList(bombList, s.bombs);
    restoreList(flameList, s.flames);
    restoreList(itemList, s.items);
    score = s.score;
    lives = s.lives;
    levelIndex = s.levelIndex;
    continueLevel = s.continueLevel;
    blastPower = s.blastPower;
    bombCapacity = s.bombCapacity;
    bombsOnMap = s.bombsOnMap;
    respawnX = s.respawnX;
    respawnY = s.respawnY;
    gameState = s.gameState;
    deathPending = s.deathPending;
    deathCountdown = s.deathCountdown;
    framesDone = s.framesDone;
    // Seeding with the saved state is what resumes the random sequence where it stood.
    seedRandom(s.random);
    memcpy(heartPhase, s.heartPhase, sizeof heartPhase);
    flamesBurntOut = s.flamesBurntOut;
    flamesBurntOutFrame = s.flamesBurntOutFrame;
}
