// quenzar-server rekey: the games kept before games had keys given theirs,
// and the packs kept before packs were named their names.
#pragma once

// Names each pack kept without a name, compiled by the pack worker, then
// replays every game kept without a key, `workers` at once, and keeps the
// key of each that still replays to a counted game and whose key no other
// game holds; what it did is a line on standard output for the packs and
// one for the games, each pack or game left as it was one on standard
// error. 0 when every worker answered, else 1.
int rekeyGames(int workers);
