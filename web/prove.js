// The bot's buttons of the level editor: prove a level of a pack, show its
// way, play it. The bot is not yet in the page, so each answers as much.
const MISSING = "The bot is not in this page yet.";

// Resolves { winnable, frames, reason, said } as quenzar-levels check says
// it; onProgress(text) is told how the search goes.
export function prove(packText, index, onProgress) {
  return Promise.reject(new Error(MISSING));
}

export function cancel() {}

// Plays the bot's way through the level in `canvas`.
export function showMe(canvas, packText, index) {
  return Promise.reject(new Error(MISSING));
}

// The real game on the pack from level `index` (from 0), its start moved
// to `startCell` ({ column, row }) when given; resolves when the player
// comes back to the editor.
export function play(packText, index, startCell) {
  return Promise.reject(new Error(MISSING));
}
