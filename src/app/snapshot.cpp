// Saving the whole game and putting it back: one copy of the world with its
// lists' records, and the state, frame count and random generator beside it.
#include "app/snapshot.h"
#include <cstdlib>
#include "core/random.h"
#include "app/states.h"

template <typename T>
static void saveList(const T* head, std::vector<T>* saved)
{
    saved->clear();
    // The copied next pointers mean nothing in the vector; its order alone keeps the list.
    for (const T* r = head; r; r = r->next)
        saved->push_back(*r);
}

// Overwrites the live records in place, so that a search trying move after
// move does not go through the allocator for each.
template <typename T>
static void restoreList(T*& head, T* live, const std::vector<T>& saved)
{
    head = live;
    T** link = &head;
    for (const T& s : saved) {
        T* r = *link;
        if (!r) {
            r = (T*)calloc(1, sizeof(T));
            if (!r)
                break;
            *link = r;
        }
        T* next = r->next;
        *r = s;
        r->next = next;
        link = &r->next;
    }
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
    // The heads copied point at the live records; only the vectors are saved.
    s->world = world;
    saveList(world.playerList, &s->players);
    saveList(world.monsterList, &s->monsters);
    saveList(world.bombList, &s->bombs);
    saveList(world.flameList, &s->flames);
    saveList(world.itemList, &s->items);
    s->gameState = session.gameState;
    s->framesDone = session.framesDone;
    s->random = randomState();
}

void restoreGame(const GameSnapshot& s)
{
    Player* players = world.playerList;
    Monster* monsters = world.monsterList;
    Bomb* bombs = world.bombList;
    Flame* flames = world.flameList;
    Item* items = world.itemList;
    world = s.world;
    restoreList(world.playerList, players, s.players);
    restoreList(world.monsterList, monsters, s.monsters);
    restoreList(world.bombList, bombs, s.bombs);
    restoreList(world.flameList, flames, s.flames);
    restoreList(world.itemList, items, s.items);
    session.gameState = s.gameState;
    session.framesDone = s.framesDone;
    seedRandom(s.random);
}
