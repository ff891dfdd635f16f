// The level editor as a pack maker meets it: a level built from an empty
// grid by clicks and by keys, a broken rule named on its cell and mended
// by Undo, a drag undone as one step, the game hearing none of it; the
// export byte for byte a hand-written pack that the native tool takes;
// imports of the example pack and the game's fifty, and a broken file
// refused with its place; a share link opened in a fresh browser and read
// back by quenzar-levels unlink, and quenzar-levels link opened in the
// page; the pack after a reload and offline; paint and Undo by taps on a
// phone. Says the rule check's time per edit and the links' lengths.
//
//   node editor_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]
// SHOTS: a folder for a picture of the editor on a desktop and a phone.
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import zlib from "node:zlib";
import { checker, launch, serve, watch } from "./lib.mjs";

if (process.argv.length !== 5 && process.argv.length !== 6) {
    console.error("usage: node editor_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch, shots] = process.argv.slice(2).map(p => path.resolve(p));
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const { check, failures } = checker("editor test");

const browser = await launch();
if (!browser) {
    console.log("editor test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve(webBuild);
const problems = [];
// This server has no shared table: the editor asks, and shows no Publish.
const noTable = p => !/\/api\/v1\/boards\/main|status of 404/.test(p);

function levelsTool(...args) {
    return spawnSync(path.join(nativeBuild, "quenzar-levels"), args, { encoding: "utf8" });
}

// `reach`: how the page comes to the editor, when not by its address.
async function editorPage(context, address, reach) {
    const page = await context.newPage();
    watch(page, problems);
    await page.goto(address);
    if (reach)
        await reach(page);
    await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                               document.querySelector("#ed-palette button"), null, { timeout: 15000 });
    const e = {
        page,
        packText: () => page.evaluate(() => quenzarEditor.packText()),
        pack: () => page.evaluate(() => quenzarEditor.pack()),
        marks: () => page.evaluate(() => quenzarEditor.marks()),
        faultWords: () => page.evaluate(() => [...document.querySelectorAll("#ed-faults li")].map(li => li.textContent)),
        cell: async (column, row) => {
            const b = await page.locator("#ed-canvas").boundingBox();
            return { x: b.x + (column + 0.5) * b.width / 15, y: b.y + (row + 0.5) * b.height / 11 };
        },
        pick: ch => page.click(`#ed-palette button[data-cell="${ch}"]`),
        // The colour on the canvas at a game pixel.
        pixel: (x, y) => page.evaluate(([x, y]) =>
            [...document.getElementById("ed-canvas").getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)], [x, y]),
    };
    e.click = async (column, row) => {
        const p = await e.cell(column, row);
        await page.mouse.click(p.x, p.y);
    };
    e.keys = async (...keys) => {
        for (const k of keys)
            await (k.length === 1 ? page.keyboard.type(k) : page.keyboard.press(k));
    };
    e.repeat = (key, n) => e.keys(...Array(n).fill(key));
    e.rows = async (index = 0) => (await e.pack()).levels[index].rows;
    return e;
}

const EMPTY = ".".repeat(15);
function withCells(cells) {
    const rows = Array(11).fill(EMPTY);
    for (const [column, row, ch] of cells)
        rows[row] = rows[row].slice(0, column) + ch + rows[row].slice(column + 1);
    return rows;
}

const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
const e = await editorPage(context, url + "#edit");
const page = e.page;

// ---- a level by clicks from an empty grid --------------------------------------

check(JSON.stringify(await e.rows()) === JSON.stringify(Array(11).fill(EMPTY)), "a new editor holds an empty grid");
check((await e.faultWords()).join("|") === "level 1 has no player start 'P'|level 1 has no monster|level 1 has no exit",
      "an empty grid breaks the rules of the start, the monster and the exit: " + (await e.faultWords()).join("|"));
check((await e.marks()).every(m => m.row < 0), "faults of the whole level are marked on no cell");

await e.pick("P");
await e.click(0, 0);
await e.pick("M");
await e.click(14, 10);
// One drag paints a wall of six cells.
await e.pick("#");
let from = await e.cell(3, 5), to = await e.cell(8, 5);
await page.mouse.move(from.x, from.y);
await page.mouse.down();
for (let i = 1; i <= 10; i++)
    await page.mouse.move(from.x + (to.x - from.x) * i / 10, from.y);
await page.mouse.up();

// ---- and the exit by keys --------------------------------------------------------
await page.focus("#ed-canvas");
await e.keys("E");
check(await page.evaluate(() => quenzarEditor.brush()) === "E", "the key E picks the exit");
await e.repeat("ArrowLeft", 1);  // the cursor stands where the drag ended, (8, 5)
await e.repeat("ArrowUp", 3);
await e.keys("Space");
const built = withCells([[0, 0, "P"], [14, 10, "M"], [3, 5, "#"], [4, 5, "#"], [5, 5, "#"], [6, 5, "#"], [7, 5, "#"],
                         [8, 5, "#"], [7, 2, "E"]]);
check(JSON.stringify(await e.rows()) === JSON.stringify(built), "the level as clicked, dragged and keyed: " +
      JSON.stringify(await e.rows()));
check((await e.faultWords()).length === 0, "the level keeps every rule: " + (await e.faultWords()).join("|"));
const state = await page.evaluate(() => window.quenzarState && window.quenzarState().gameState);
check(state === "STATE_TITLE", "the game heard none of the editor's keys (Space would leave the title): " + state);

// ---- a broken rule on its cell, mended by Undo ---------------------------------
await e.pick("M");
await e.click(2, 0);
const marks = await e.marks();
check(marks.length > 0 && marks.every(m => m.row === 0 && m.column === 2) &&
      marks.some(m => /has a monster that starts within 3 cells of the player/.test(m.words)),
      "a monster beside the start is named on its cell: " + JSON.stringify(marks));
check((await e.faultWords()).some(w => /within 3 cells/.test(w)), "and said beside the level");
const red = await e.pixel(2 * 40 + 3, 20), clean = await e.pixel(5 * 40 + 3, 20);
check(red[0] > 200 && red[1] < 80 && red[2] < 80 && !(clean[0] > 200 && clean[1] < 80),
      `the cell is marked on the canvas: ${red} there, ${clean} on a cell that keeps the rules`);
await e.keys("Control+z");
check(JSON.stringify(await e.rows()) === JSON.stringify(built) && (await e.marks()).length === 0,
      "Ctrl+Z takes the monster back and the fault with it");
await e.keys("Control+Shift+Z");
check((await e.marks()).length === marks.length, "Ctrl+Shift+Z puts it back");
await page.click("#ed-undo");
check((await e.marks()).length === 0, "the Undo button takes it back again");

// The drag is one step: two undos take the exit and the whole wall.
await e.keys("Control+z", "Control+z");
check(JSON.stringify(await e.rows()) === JSON.stringify(withCells([[0, 0, "P"], [14, 10, "M"]])),
      "the drag is undone as one step: " + JSON.stringify(await e.rows()));
await e.keys("Control+y", "Control+y");
check(JSON.stringify(await e.rows()) === JSON.stringify(built), "Ctrl+Y redoes both");

// ---- a second level by keys alone ------------------------------------------------
await page.click("#ed-add");
await page.focus("#ed-canvas");
await e.keys("P");
await e.repeat("ArrowLeft", 15);
await e.repeat("ArrowUp", 11);
await e.keys("Space", "M");
await e.repeat("ArrowRight", 14);
await e.repeat("ArrowDown", 10);
await e.keys("Enter", "e");
await e.repeat("ArrowLeft", 7);
await e.repeat("ArrowUp", 5);
await e.keys("Space", "+");
await e.repeat("ArrowLeft", 1);
await e.keys("Space");
const keyed = withCells([[0, 0, "P"], [14, 10, "M"], [7, 5, "e"], [6, 5, "+"]]);
check(JSON.stringify(await e.rows(1)) === JSON.stringify(keyed), "a level made by keys alone: " + JSON.stringify(await e.rows(1)));
check((await e.faultWords()).length === 0, "and it keeps the rules: " + (await e.faultWords()).join("|"));

// Over a hundred steps of undo.
await e.keys("ArrowRight");
for (let i = 0; i < 110; i++)
    await e.keys(i % 2 ? "+" : "#", "Space");
const steps = await page.evaluate(() => quenzarEditor.historySteps());
check(steps >= 100, "the history holds at least a hundred steps: " + steps);
for (let i = 0; i < 110; i++)
    await e.keys("Control+z");
check(JSON.stringify(await e.rows(1)) === JSON.stringify(keyed), "a hundred and ten undos go back to the level made by keys");

// ---- the export, byte for byte a hand-written pack --------------------------------
await page.click("#ed-levels li:nth-child(1) button");
await page.fill("#ed-code", "FIRST");
await page.fill("#ed-text", "Made by hand");
const handWritten = [
    "code: FIRST", "text: Made by hand", "grid:", ...built, "",
    "code: LEVEL 2", "text:", "grid:", ...keyed, ""].join("\n");
const download = page.waitForEvent("download");
await page.click("#ed-export");
const file = path.join(scratch, "exported.txt");
await (await download).saveAs(file);
const exported = fs.readFileSync(file, "utf8");
check(exported === handWritten, "the export is the hand-written pack byte for byte:\n" + exported);
const handFile = path.join(scratch, "hand.txt");
fs.writeFileSync(handFile, handWritten);
for (const n of ["1", "2"]) {
    const shown = levelsTool("show", "--dir", path.join(nativeBuild, "data"), handFile, n);
    check(shown.status === 0 && shown.stderr === "", `quenzar-levels takes level ${n} of the pack as it is: ${shown.status} ${shown.stderr}`);
}

// ---- imports ----------------------------------------------------------------------

async function importFile(name, text) {
    const f = path.join(scratch, name);
    fs.writeFileSync(f, text);
    await page.setInputFiles("#ed-import", f);
    await page.waitForFunction(() => document.getElementById("ed-message").textContent !== "", null, { timeout: 5000 });
    const said = await page.textContent("#ed-message");
    await page.evaluate(() => { document.getElementById("ed-message").textContent = ""; });
    return said;
}

// Each level's code, text and rows as the file writes them.
function levelsOf(text) {
    const lines = text.split(/\r?\n/), levels = [];
    for (let i = 0; i < lines.length; i++)
        if (lines[i].startsWith("code:"))
            levels.push({ code: lines[i].slice(5).trim(), text: lines[i + 1].slice(5).trim(), rows: lines.slice(i + 3, i + 14) });
    return levels;
}

const example = fs.readFileSync(path.join(source, "levels/examples/pack.txt"), "utf8");
const fifty = fs.readdirSync(path.join(source, "levels")).filter(f => /^\d\d\.txt$/.test(f)).sort()
    .map(f => fs.readFileSync(path.join(source, "levels", f), "utf8")).join("");
for (const [name, text, count] of [["pack.txt", example, 3], ["fifty.txt", fifty, 50]]) {
    await importFile(name, text);
    const held = await e.pack();
    check(held.levels.length === count && await page.locator("#ed-levels li").count() === count,
          `${name}: ${count} levels and their thumbnails (${held.levels.length})`);
    check(JSON.stringify(held.levels) === JSON.stringify(levelsOf(text)), `${name}: every level shown as the file has it`);
    check((await e.faultWords()).length === 0, `${name}: its first level keeps the rules`);
}

const before = await e.packText();
const broken = example.replace("P.+.+++.+.+++.M", "P.+.+++.+.+?+.M");
const refused = await importFile("broken.txt", broken);
check(refused.includes("broken.txt:24:12: level 2 has an unknown grid character '?'"),
      "a broken file is refused with its line and column: " + refused);
check(await e.packText() === before, "and changes nothing");
const huge = await importFile("huge.txt", example + ";".repeat(1 << 20));
check(/huge.txt is larger than a pack can be/.test(huge) && await e.packText() === before, "a file over a pack's size is refused: " + huge);

// The pack's own edits, each one step of the history, on the example pack.
await importFile("pack.txt", example);
const codes = async () => {
    const held = await e.pack();
    return held.levels.map(l => l.code).join(",") + " @" + held.current;
};
await page.click("#ed-levels li:nth-child(2) button");
const yardRows = (await e.pack()).levels[1].rows;
for (const [button, expected] of [
    ["#ed-copy", "YARD,BRICKYARD,LEVEL 4,ROOMS @2"],
    ["#ed-up", "YARD,LEVEL 4,BRICKYARD,ROOMS @1"],
    ["#ed-down", "YARD,BRICKYARD,LEVEL 4,ROOMS @2"],
    ["#ed-add", "YARD,BRICKYARD,LEVEL 4,LEVEL 5,ROOMS @3"],
    ["#ed-remove", "YARD,BRICKYARD,LEVEL 4,ROOMS @3"],
    ["#ed-remove", "YARD,BRICKYARD,LEVEL 4 @2"],
]) {
    await page.click(button);
    check(await codes() === expected, `${button}: ${expected}: ${await codes()}`);
}
check(JSON.stringify((await e.pack()).levels[2].rows) === JSON.stringify(yardRows), "a duplicate holds the level's cells");
check(await page.locator("#ed-levels li").count() === 3, "a thumbnail a level");
// A code used twice is a broken rule, said beside the level.
await page.fill("#ed-code", "YARD");
check((await e.marks()).some(m => m.field === "code" && /has the code YARD of level 1/.test(m.words)),
      "a code another level has is named: " + JSON.stringify(await e.marks()));
check(/1 fault/.test(await page.textContent("#ed-levels li:nth-child(3)")), "and counted on its thumbnail");
await page.focus("#ed-canvas");
for (let i = 0; i < 7; i++)
    await e.keys("Control+z");
check(await codes() === "YARD,BRICKYARD,ROOMS @1" &&
      JSON.stringify((await e.pack()).levels) === JSON.stringify(levelsOf(example)),
      "undone step by step back to the pack imported: " + await codes());

// The rule check on the fifty, edit by edit.
await importFile("fifty.txt", fifty);
const earlier = (await page.evaluate(() => quenzarEditor.checkTimes())).length;
const earlierEdits = (await page.evaluate(() => quenzarEditor.editTimes())).length;
for (let i = 0; i < 20; i++) {
    await e.pick(i % 2 ? "+" : ".");
    await e.click(5 + (i % 5), 3);
}
const times = (await page.evaluate(() => quenzarEditor.checkTimes())).slice(earlier);
times.sort((a, b) => a - b);
const worst = times[times.length - 1], middle = times[times.length >> 1];
check(worst < 16, `the rules are held to the pack within 16 ms an edit: the slowest ${worst.toFixed(2)} ms`);
console.log(`editor test: the rule check of a pack at each edit: median ${middle.toFixed(2)} ms, slowest ` +
            `${worst.toFixed(2)} ms over ${times.length} edits of the game's fifty levels`);
const edits = (await page.evaluate(() => quenzarEditor.editTimes())).slice(earlierEdits).sort((a, b) => a - b);
console.log(`editor test: a whole edit there (the rules, the storage and the drawing): median ` +
            `${edits[edits.length >> 1].toFixed(2)} ms, slowest ${edits[edits.length - 1].toFixed(2)} ms`);

// ---- share links --------------------------------------------------------------------

async function shareLink() {
    await page.click("#ed-share");
    await page.waitForFunction(() => !document.getElementById("ed-link-row").hidden && document.getElementById("ed-link").value);
    const link = await page.inputValue("#ed-link");
    await page.evaluate(() => { document.getElementById("ed-link-row").hidden = true; document.getElementById("ed-link").value = ""; });
    return link;
}

// Opened in a browser of its own: offered, then taken as a copy.
async function openLink(link, count) {
    const fresh = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const other = await editorPage(fresh, link);
    await other.page.waitForSelector("#ed-shared:not([hidden])", { timeout: 5000 });
    const words = await other.page.textContent("#ed-shared-words");
    check(words.startsWith(`This link holds a pack of ${count} levels`), "the link offers its pack: " + words);
    await other.page.click("#ed-shared-edit");
    const text = await other.packText();
    await fresh.close();
    return text;
}

const lengths = {};
let exampleLink = "";
for (const [name, text, count] of [["the example pack", example, 3], ["the game's fifty", fifty, 50]]) {
    await importFile("shared.txt", text);
    const link = await shareLink();
    const exportedText = await e.packText();
    lengths[name] = link.length - url.length;
    check(await openLink(link, count) === exportedText, `${name}: the link opens the same pack in a fresh browser`);
    const unlinked = levelsTool("unlink", link);
    check(unlinked.status === 0 && unlinked.stdout === exportedText,
          `${name}: quenzar-levels unlink gives the export's bytes (status ${unlinked.status}: ${unlinked.stderr})`);
    const native = levelsTool("link", "--base", url, path.join(scratch, "shared.txt"));
    check(native.status === 0 && native.stdout.startsWith(url + "#pack="), `${name}: quenzar-levels link: ${native.stderr}`);
    if (name === "the example pack")
        exampleLink = link;
    if (name === "the example pack")
        check(await openLink(native.stdout.trim(), count) === exportedText, "quenzar-levels link of the example pack opens in the page");
    lengths[name + " (quenzar-levels link)"] = native.stdout.trim().length - url.length;
}
console.log("editor test: the link's length after the page's address: " +
            Object.entries(lengths).map(([k, v]) => `${k} ${v} characters`).join(", "));

// A link cut short in the copying is said as damaged, and the pack in the
// editor stays.
const damaged = await browser.newContext();
const hurt = await editorPage(damaged, exampleLink.slice(0, -10));
await hurt.page.waitForFunction(() => document.getElementById("ed-message").textContent !== "");
const hurtSays = await hurt.page.textContent("#ed-message");
check(hurtSays === "The link cannot be opened: the link is damaged" &&
      await hurt.page.isHidden("#ed-shared") && JSON.stringify(await hurt.rows()) === JSON.stringify(Array(11).fill(EMPTY)),
      "a damaged link is said as such and changes nothing: " + hurtSays);
await damaged.close();

// A link that inflates past a pack's size is refused, not inflated to the end.
const bomb = zlib.deflateSync(Buffer.alloc(8 << 20, 59)).toString("base64url");
const bombed = await browser.newContext();
const blown = await editorPage(bombed, url + "#pack=" + bomb);
await blown.page.waitForFunction(() => document.getElementById("ed-message").textContent !== "");
check(await blown.page.textContent("#ed-message") === "The link cannot be opened: the link holds more than a pack: over 1048576 bytes",
      "a link of more than a pack is refused: " + await blown.page.textContent("#ed-message"));
await bombed.close();

// ---- kept: a reload, and offline after one visit ------------------------------------
const kept = await e.packText();
await page.reload();
await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                           document.querySelector("#ed-palette button"));
check(await e.packText() === kept, "a reload keeps the pack");
// A kept pack that is none is set aside, not written over.
await page.evaluate(() => localStorage.setItem("quenzar.editor.pack", "{\"levels\": 7"));
await page.reload();
await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                           document.querySelector("#ed-palette button"));
check(JSON.stringify(await e.rows()) === JSON.stringify(Array(11).fill(EMPTY)) &&
      await page.evaluate(() => localStorage.getItem("quenzar.editor.pack.set-aside")) === "{\"levels\": 7",
      "a kept pack that is none starts a new one and is set aside");
await page.evaluate(text => localStorage.setItem("quenzar.editor.pack", text),
                    JSON.stringify({ levels: levelsOf(kept), current: 0 }));
await page.reload();
await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                           document.querySelector("#ed-palette button"));
check(await e.packText() === kept, "and the pack put back is read again");
// A storage that refuses the pack is said on the page, until it takes it.
await page.evaluate(() => {
    window.realSetItem = Storage.prototype.setItem;
    Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
});
await e.pick("#");
await e.click(10, 10);
check(/did not keep the pack/.test(await page.textContent("#ed-message")), "a storage that is full is said: " +
      await page.textContent("#ed-message"));
await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
await e.keys("Control+z");
check(await page.textContent("#ed-message") === "" &&
      JSON.parse(await page.evaluate(() => localStorage.getItem("quenzar.editor.pack"))).levels.length === levelsOf(kept).length,
      "and no longer once it keeps the pack");
await page.evaluate(() => navigator.serviceWorker.ready);
await context.setOffline(true);
await page.reload();
await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                           document.querySelector("#ed-palette button"), null, { timeout: 15000 });
await e.pick("M");
await e.click(1, 0);
check((await e.marks()).some(m => m.row === 0 && m.column === 1), "offline the editor paints and holds the rules");
await e.keys("Control+z");
check(await e.packText() === kept, "and undoes");
await context.setOffline(false);
if (shots) {
    await importFile("pack.txt", example);
    await page.click("#ed-levels li:nth-child(2) button");
    await e.pick("M");
    await e.click(1, 0);
    await page.screenshot({ path: path.join(shots, "editor-desktop.png") });
}
await context.close();

// ---- the bot's buttons -----------------------------------------------------------------
// The bot stood in for by a module that notes what it is asked: the
// editor's side of its hooks.
const BOT = `window.botCalls = window.botCalls || [];
export function prove(text, index, onProgress) {
  botCalls.push(["prove", text, index]);
  onProgress("halfway");
  return Promise.resolve({ said: "winnable in 99 frames", winnable: true });
}
export function cancel() { botCalls.push(["cancel"]); }
export function showMe(canvas, text, index) { botCalls.push(["showMe", text, index]); return Promise.resolve(0); }
export function play(text, index, cell) { botCalls.push(["play", text, index, cell]); return Promise.resolve([]); }`;
const botContext = await browser.newContext({ viewport: { width: 1280, height: 900 } });
await botContext.route(/\/prove\.js\?/, r => r.fulfill({ contentType: "text/javascript", body: BOT }));
const b = await editorPage(botContext, url + "#edit");
await b.page.evaluate(text => quenzarEditor.importText(text, "pack.txt"), example);
await b.page.click("#ed-levels li:nth-child(2) button");
const packNow = await b.packText();
const calls = () => b.page.evaluate(() => window.botCalls || []);
await b.page.click("#ed-prove");
await b.page.waitForFunction(() => document.getElementById("ed-proof").textContent === "winnable in 99 frames");
await b.page.click("#ed-show");
await b.page.click("#ed-play");
await b.page.click("#ed-play-here");
check(await b.page.textContent("#ed-proof") === "Click or tap the cell to start from.", "Play from here asks for the cell");
await b.click(3, 4);
await b.page.focus("#ed-canvas");
await b.keys("ArrowRight");
await b.page.click("#ed-play-here");
await b.page.waitForFunction(() => window.botCalls.length === 5);
const asked = JSON.stringify(await calls());
check(asked === JSON.stringify([["prove", packNow, 1], ["showMe", packNow, 1], ["play", packNow, 1, null],
                                ["play", packNow, 1, { column: 3, row: 4 }], ["play", packNow, 1, { column: 4, row: 4 }]]),
      "Prove it, Show me, Play and Play from here (a cell clicked, then the cursor's) hand the bot the pack and level: " +
      asked.replaceAll(packNow, "PACK"));
check(await b.packText() === packNow, "choosing the start paints nothing");
await botContext.close();

// ---- a phone: paint and undo by taps ---------------------------------------------------
const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                         deviceScaleFactor: 3 });
// Reached from the game by a tap on its link, and left by Back.
const p = await editorPage(phone, url, async page => {
    await page.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await page.tap("#edit-touch");
});
check(await p.page.evaluate(() => window.quenzarState().windowActive === false), "the game waits while the editor is open");
await p.page.tap("#ed-back");
await p.page.waitForFunction(() => document.getElementById("editor").hidden && window.quenzarState().windowActive);
check(await p.page.isVisible("#canvas"), "Back to the game shows the game, going on");
await p.page.tap("#edit-touch");
await p.page.waitForFunction(() => !document.getElementById("editor").hidden);
const tapCell = async (column, row) => {
    const at = await p.cell(column, row);
    await p.page.touchscreen.tap(at.x, at.y);
};
const box = await p.page.locator("#ed-canvas").boundingBox();
check(box.x >= 0 && box.x + box.width <= 390 && box.width >= 300, "on a phone the level fits the screen's width: " + JSON.stringify(box));
await p.page.tap('#ed-palette button[data-cell="P"]');
await tapCell(0, 0);
await p.page.tap('#ed-palette button[data-cell="+"]');
await tapCell(4, 4);
await tapCell(5, 4);
check(JSON.stringify(await p.rows()) === JSON.stringify(withCells([[0, 0, "P"], [4, 4, "+"], [5, 4, "+"]])),
      "taps paint on a phone: " + JSON.stringify(await p.rows()));
await p.page.tap("#ed-undo");
check(JSON.stringify(await p.rows()) === JSON.stringify(withCells([[0, 0, "P"], [4, 4, "+"]])), "a tap on Undo takes one back");
await p.page.tap("#ed-redo");
check((await p.rows())[4] === "....++.........", "a tap on Redo puts it back");
if (shots)
    await p.page.screenshot({ path: path.join(shots, "editor-phone.png") });
await phone.close();

await browser.close();
server.kill();
for (const problem of problems.filter(noTable))
    check(false, problem);
if (failures()) {
    console.error(`editor test: ${failures()} failures`);
    process.exit(1);
}
console.log("editor test: passed");
