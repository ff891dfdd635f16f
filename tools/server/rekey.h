// quenzar-server rekey: the games kept before games had keys given theirs.
#pragma once

// Replays every game kept without a key, `workers` at once, and keeps the
// key of each that still replays to a counted game and whose key no other
// game holds; what it did is one line on standard output, each game left
// without a key one on standard error. 0 when every replay answered, else 1.
int rekeyGames(int workers);
