// The page against the real quenzar-server serving it beside its shared
// table, in Debian's headless Chromium: games played to a saved name are
// offered and sent only at the press, the rank shown; a second game of the
// same visit is the one counted; the table as a page of text (axe finds
// nothing), its paging and the player's place, Watch playing a game in
// the canvas without touching the player's own table, Delete by the kept
// token, a game saved offline sent on the next visit, a game begun with
// Continue said not to count, and a table of more than one page. Games on
// packs of levels, played in the level editor's frame by the bot's way: a
// pack published from the editor and one published from the table's line,
// each game on its pack's board with its rank, the recording replaying
// headless on the pack, the player's place on it, the board opened by its
// link in a fresh browser, the game watched there on the pack's level, the
// way back to the game as it was, Delete by the kept token, and paging; a
// later level of a pack tried from the editor is not offered.
//
//   node table_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { checker, driver, gameFrame, launch, playTheWay, serveTable, watch } from "./lib.mjs";

if (process.argv.length !== 5) {
    console.error("usage: node table_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch] = process.argv.slice(2).map(p => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const { check, failures } = checker("table test");

const browser = await launch();
if (!browser) {
    console.log("table test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serveTable(webBuild, nativeBuild, path.join(scratch, "board.db"));
const api = async (p, options) => {
    const r = await fetch(url + "api/v1/" + p, options);
    return { status: r.status, json: r.status === 204 ? null : await r.json() };
};
const problems = [];

// Offline, the page's requests fail as they should: those are not watched.
async function openPage(context, watched = true, seen = problems) {
    const page = await context.newPage();
    if (watched)
        watch(page, seen);
    const posts = [];
    page.on("request", r => { if (r.method() === "POST") posts.push(r.url()); });
    const d = driver(page, []);
    d.posts = posts;
    d.line = () => page.evaluate(() => {
        const bar = document.getElementById("shared");
        return bar.hidden ? null : document.getElementById("shared-line").textContent;
    });
    d.shown = id => page.evaluate(id => !document.getElementById(id).hidden &&
                                        document.getElementById(id).getClientRects().length > 0, id);
    return { page, d };
}

// From the title to a saved name: every life given up, the name typed.
async function playToName(d, name) {
    await d.playByKeys();
    const now = "window.quenzarState().gameState";
    for (let life = 0; life < 8; life++) {
        const s = (await d.state()).gameState;
        if (s === "STATE_PLAYING") {
            await d.press("Escape");
            await d.until(`['STATE_LIFE_LOST', 'STATE_GAME_OVER'].includes(${now})`, "the life given up", 10000);
        } else if (s === "STATE_LIFE_LOST") {
            await d.press("Space");
            await d.until(`['STATE_PLAYING', 'STATE_GAME_OVER'].includes(${now})`, "the next life");
        } else {
            break;
        }
    }
    await d.inState("STATE_GAME_OVER", 10000);
    await d.press("Space");
    await d.inState("STATE_ENTER_NAME");
    await d.press(...[...name].map(c => "Key" + c));
    await d.press("Enter");
    await d.inState("STATE_HISCORES");
    return (await d.state()).score;
}

// Back to the menu from the table, and on into a new game.
async function leaveTable(d) {
    await d.press("Enter");
    await d.inState("STATE_MAIN_MENU");
}

const rowsShown = page => page.evaluate(() => [...document.querySelectorAll("#board-rows tr")].map(tr => ({
    cells: [...tr.cells].slice(0, 6).map(c => c.textContent),
    buttons: [...tr.querySelectorAll("button")].map(b => b.textContent),
})));

async function sendAndRank(page, d, name) {
    await page.click("#send");
    await d.until(`/ranked \\d+/.test(document.getElementById("shared-line").textContent)`, name + " ranked", 20000);
    return d.line();
}

// ---- a visit: two games sent, the table, Watch, Delete -------------------------------

async function visit() {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page, d } = await openPage(context);
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await d.until("!document.getElementById('shared').hidden", "the table's line");
    check(!(await d.shown("send")), "nothing is offered before a game");

    const score = await playToName(d, "WEB");
    await d.until("!document.getElementById('send').hidden", "the offer to send");
    check(/saved/.test(await d.line()), "the line says the name is saved: " + await d.line());
    await page.waitForTimeout(300);
    check(d.posts.length === 0, "nothing is sent before the press: " + d.posts.join());
    const sent = await sendAndRank(page, d, "WEB");
    check(sent === "Sent: WEB is ranked 1 on the shared table.", "the rank is shown: " + sent);
    check(d.posts.length === 1 && !(await d.shown("send")), "one game sent, the offer gone: " + d.posts.length);
    let board = await api("boards/main");
    check(board.json.total === 1 && board.json.entries[0].name === "WEB" && board.json.entries[0].score === score,
          "the table holds the game as the page played it: " + JSON.stringify(board.json));

    // A second game of the same visit: its recording holds the first too,
    // and the table counts the one whose name was saved last.
    await leaveTable(d);
    await d.press("Enter");
    await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
    if ((await d.state()).gameState === "STATE_START_MENU")
        await d.press("Enter");
    await d.inState("STATE_PLAYING");
    await d.press("Escape");
    await d.until("window.quenzarState().gameState !== 'STATE_PLAYING'", "the first life given up", 10000);
    const toName = async () => {
        for (let i = 0; i < 8 && (await d.state()).gameState !== "STATE_GAME_OVER"; i++) {
            await d.press((await d.state()).gameState === "STATE_PLAYING" ? "Escape" : "Space");
            await page.waitForTimeout(150);
        }
    };
    await toName();
    await d.inState("STATE_GAME_OVER", 10000);
    await d.press("Space");
    await d.inState("STATE_ENTER_NAME");
    await d.press("KeyT", "KeyW", "KeyO", "Enter");
    await d.inState("STATE_HISCORES");
    await d.until("!document.getElementById('send').hidden", "the second offer");
    const second = await sendAndRank(page, d, "TWO");
    check(/^Sent: TWO is ranked [12] on/.test(second), "the second game is the one counted: " + second);
    board = await api("boards/main");
    check(board.json.total === 2 && board.json.entries.map(e => e.name).sort().join() === "TWO,WEB",
          "both games on the table: " + JSON.stringify(board.json.entries.map(e => e.name)));

    // The table as a page: the game waits behind it, keys are the page's.
    await page.click("#open-board");
    await d.until("document.querySelectorAll('#board-rows tr').length === 2", "the table's rows");
    check((await d.state()).windowActive === false, "the game waits while the table is shown");
    let rows = await rowsShown(page);
    check(rows.every(r => r.buttons.join() === "Watch,Delete"), "each own game has Watch and Delete: " + JSON.stringify(rows));
    check(rows.map(r => r.cells[0]).join() === "1,2", "ranked from 1: " + JSON.stringify(rows));
    const caption = await page.textContent("#board-caption");
    check(caption === "Ranks 1 to 2 of 2", "the caption says which ranks: " + caption);
    const proves = await page.textContent("#board");
    check(/played out by the game's own rules/.test(proves) && /Whether a person or a bot\s+played it, no replay can tell/.test(proves),
          "the table says what a replay proves and what it cannot");
    check(await page.evaluate(() => document.getElementById("board-previous").disabled &&
                                    document.getElementById("board-next").disabled),
          "one page: neither Previous nor Next");
    const before = (await d.state()).frame;
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(200);
    check((await d.state()).gameState === "STATE_HISCORES" && (await d.state()).frame === before,
          "keys on the table do not reach the game");
    await page.addScriptTag({ content: axeSource });
    const axe = await page.evaluate(() => window.axe.run("#board", { resultTypes: ["violations"] }));
    check(axe.violations.length === 0, "axe finds nothing on the table: " +
          JSON.stringify(axe.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", "))));
    await page.click("#board-mine");
    await d.until("document.getElementById('board-caption').textContent.startsWith('Ranks')", "my place");
    rows = await rowsShown(page);
    check(rows.some(r => r.cells[1] === "TWO"), "my place shows my last game: " + JSON.stringify(rows));
    await page.keyboard.press("Escape");
    check(!(await d.shown("board")), "Escape goes back to the game");
    await d.until("window.quenzarState().windowActive === true", "the game to go on");

    // Watch: the game sent plays in the canvas to its name, from the
    // table's own recording, and the player's table stays as it was.
    const own = (await d.state()).hiscores.map(e => e.name.trim()).filter(n => n);
    await page.click("#open-board");
    await d.until("document.querySelectorAll('#board-rows tr').length === 2", "the table's rows again");
    const webRow = (await rowsShown(page)).findIndex(r => r.cells[1] === "WEB");
    await page.click(`#board-rows tr:nth-child(${webRow + 1}) button:text("Watch")`);
    await d.until("document.getElementById('board').hidden", "the table to give way to the game watched")
        .catch(async e => { throw new Error(e.message + ": " + await page.textContent("#board-status")); });
    check(/^Watching the game of WEB/.test(await d.line()), "the line says what is watched: " + await d.line());
    await d.inState("STATE_PLAYING", 20000);
    await d.inState("STATE_HISCORES", 60000);
    const watched = await d.state();
    const watchedNames = watched.hiscores.map(e => e.name.trim()).filter(n => n);
    check(watched.score === score && watchedNames.join() === "WEB",
          `the game watched is the game sent: score ${watched.score} of ${score}, table ${JSON.stringify(watchedNames)}`);
    await d.until(`/has ended/.test(document.getElementById("shared-line").textContent)`, "the watch's end", 20000);
    await page.waitForTimeout(300);
    check((await d.state()).gameState === "STATE_HISCORES", "the watched game's last picture stays at its end");
    await page.click("#stop-watching");
    await d.inState("STATE_TITLE");
    const after = (await d.state()).hiscores.map(e => e.name.trim()).filter(n => n);
    check(after.join() === own.join(), `the player's table is as it was: ${JSON.stringify(after)} of ${JSON.stringify(own)}`);

    // Watched again and left half way with the line's button.
    await page.click("#open-board");
    await d.until("document.querySelectorAll('#board-rows tr').length === 2", "the rows for a second watch");
    await page.click(`#board-rows tr:nth-child(1) button:text("Watch")`);
    await d.inState("STATE_PLAYING", 20000);
    await page.click("#stop-watching");
    await d.inState("STATE_TITLE");
    check(/begins again/.test(await d.line()) && !(await d.shown("stop-watching")), "Back to the game ends the watch");

    // Delete: asked once more, then gone from the table and the page.
    await page.click("#open-board");
    await d.until("document.querySelectorAll('#board-rows tr').length === 2", "the rows for a delete");
    const del = `#board-rows tr:nth-child(${webRow + 1}) button:text-matches("^Delete")`;
    await page.click(del);
    check((await api("boards/main")).json.total === 2, "one press of Delete deletes nothing");
    await page.click(del);
    await d.until("document.querySelectorAll('#board-rows tr').length === 1", "the row to go");
    board = await api("boards/main");
    check(board.json.total === 1 && board.json.entries[0].name === "TWO", "the game deleted is off the table: " +
          JSON.stringify(board.json.entries.map(e => e.name)));
    const tokens = await page.evaluate(() => Object.keys(JSON.parse(localStorage.getItem("quenzar-table-tokens"))));
    check(tokens.length === 1 && tokens[0] === board.json.entries[0].id, "only the token of the game left is kept");
    await page.click("#board-back");
    await context.close();
}

// ---- offline: kept in the page, sent on the next visit --------------------------------

async function offline() {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page, d } = await openPage(context, false);
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await d.until("!document.getElementById('shared').hidden", "the table's line");
    await playToName(d, "OFF");
    await d.until("!document.getElementById('send').hidden", "the offer to send");
    // The network gone: the request never reaches the server.
    await context.route("**/api/v1/**", r => r.abort("internetdisconnected"));
    await page.click("#send");
    await d.until(`/next visit/.test(document.getElementById("shared-line").textContent)`, "the game kept");
    check(/^You are offline\. The game waits in this browser/.test(await d.line()), "offline is said: " + await d.line());
    check(!(await api("boards/main")).json.entries.some(e => e.name === "OFF"), "nothing reached the table offline");
    await page.close();
    await context.unroute("**/api/v1/**");
    const next = await openPage(context);
    await next.page.goto(url);
    await next.d.inState("STATE_TITLE");
    await next.d.until(`/kept from your last visit/.test(document.getElementById("shared-line").textContent)`,
                       "the kept game sent", 20000);
    const said = await next.d.line();
    check(/^Sent the game kept from your last visit: OFF is ranked \d+ on the shared table\.$/.test(said), "said: " + said);
    const board = await api("boards/main");
    check(board.json.entries.filter(e => e.name === "OFF").length === 1, "the kept game is on the table once");
    check(await next.page.evaluate(() => JSON.parse(localStorage.getItem("quenzar-table-unsent")).length) === 0,
          "the page keeps it no longer");
    await context.close();
}

// ---- a game begun with Continue: said not to count, never offered -----------------

async function continued() {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page, d } = await openPage(context);
    await page.goto(url);
    await d.inState("STATE_TITLE");
    // Where a game got to, kept as the game keeps it: level 3 to continue from.
    await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/save");
        open.onsuccess = () => {
            const t = open.result.transaction(["FILE_DATA"], "readwrite");
            t.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33152,
                                             contents: new TextEncoder().encode("level = 3\n") }, "/save/progress");
            t.oncomplete = () => { open.result.close(); resolve(); };
            t.onabort = () => reject(t.error);
        };
        open.onerror = () => reject(open.error);
    }));
    await page.reload();
    await d.inState("STATE_TITLE");
    await d.until("!document.getElementById('shared').hidden", "the table's line");
    await d.press("Space");
    await d.inState("STATE_MAIN_MENU");
    await d.press("Enter");
    await d.inState("STATE_START_MENU");
    await d.press("ArrowDown", "Enter");
    await d.inState("STATE_PLAYING");
    check((await d.state()).levelIndex === 2, "Continue begins at the level kept: " + (await d.state()).levelIndex);
    for (let i = 0; i < 12 && (await d.state()).gameState !== "STATE_GAME_OVER"; i++) {
        await d.press((await d.state()).gameState === "STATE_PLAYING" ? "Escape" : "Space");
        await page.waitForTimeout(150);
    }
    await d.inState("STATE_GAME_OVER", 10000);
    await d.press("Space");
    await d.inState("STATE_ENTER_NAME");
    await d.press("KeyC", "Enter");
    await d.inState("STATE_HISCORES");
    await d.until("/Continue/.test(document.getElementById('shared-line').textContent)", "the reason given");
    check(/^This game began with Continue: the shared table counts only games begun with New game/.test(await d.line()),
          "the page says why the game cannot be sent: " + await d.line());
    check(!(await d.shown("send")) && d.posts.length === 0, "and offers nothing, sends nothing");
    await context.close();
}

// ---- paging: a table longer than a page ---------------------------------------------

async function paging() {
    const made = spawnSync("python3", ["-c", "import sys, json, recordings\n" +
                                       "print(json.dumps([recordings.whole_game('PAGE ' + c) for c in 'ABCDEFGHIJKL']))"],
                           { cwd: path.join(here, "../server"), encoding: "utf8" });
    for (const recording of JSON.parse(made.stdout))
        check((await api("games", { method: "POST", body: recording })).status === 201, "a game for the paging");
    const total = (await api("boards/main")).json.total;
    check(total > 12, "more than a page on the table: " + total);
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page, d } = await openPage(context);
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await d.until("!document.getElementById('shared').hidden", "the table's line");
    await page.click("#open-board");
    const caption = want => d.until(`document.getElementById("board-caption").textContent === ${JSON.stringify(want)}`, want);
    await caption(`Ranks 1 to 10 of ${total}`);
    const buttons = () => page.evaluate(() => ["board-previous", "board-next"].map(id => document.getElementById(id).disabled));
    check((await buttons()).join() === "true,false", "the first page: Next alone: " + await buttons());
    check(!(await d.shown("board-mine")), "no place of mine before a game is sent from here");
    await page.click("#board-next");
    await caption(`Ranks 11 to ${Math.min(20, total)} of ${total}`);
    const ranks = (await rowsShown(page)).map(r => +r.cells[0]);
    check(ranks[0] === 11 && ranks.length === Math.min(10, total - 10), "the second page's rows: " + ranks);
    check((await rowsShown(page)).every(r => r.buttons.join() === "Watch"), "no Delete on games sent from elsewhere");
    await page.click("#board-previous");
    await caption(`Ranks 1 to 10 of ${total}`);
    await context.close();
}

// ---- a phone: the table by finger, the line clear of the controls --------------------

async function phone() {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    const { page, d } = await openPage(context);
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await d.until("!document.getElementById('shared').hidden", "the table's line");
    const clear = () => page.evaluate(() => {
        const bar = document.getElementById("shared").getBoundingClientRect();
        return [...document.querySelectorAll(".touch-control")].filter(b => b.getClientRects().length).every(b => {
            const r = b.getBoundingClientRect();
            return r.right <= bar.left || r.left >= bar.right || r.bottom <= bar.top || r.top >= bar.bottom;
        });
    });
    for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
        await page.setViewportSize(viewport);
        await page.waitForTimeout(50);
        check(await clear(), `the line covers no control at ${viewport.width} x ${viewport.height}`);
    }
    await page.tap("#open-board");
    await d.until("document.getElementById('board-caption').textContent.startsWith('Ranks')", "the table by a tap");
    check((await rowsShown(page)).length === 10, "a page of rows on the phone");
    await page.tap("#board-back");
    check(!(await d.shown("board")), "a tap goes back to the game");
    const tapAt = async (x, y) => { const p = await d.gamePoint(x, y); await page.touchscreen.tap(p.x, p.y); };
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(100);
    await tapAt(320, 240);
    await d.inState("STATE_MAIN_MENU");
    await tapAt(280, 150);
    await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "a game by a tap");
    if ((await d.state()).gameState === "STATE_PLAYING")
        check(!(await d.shown("shared")), "the line is out of the way while the game is played");
    await context.close();
}

// ---- packs: a game played in the editor's frame, on its pack's board --------------

const levelPack = (code, rows) => `code: ${code}\ntext:\ngrid:\n${rows.join("\n")}\n`;
const PACKS = [
    // Published by the editor's own button before it is played.
    { name: "PUB", published: true, text: levelPack("WALLED", ["P..............", "...............", ".......E.......",
        "...............", "...............", "...######......", "...............", "...............", "...............",
        "...............", "..............M"]) },
    // Played first, and published by the table's line once its game is refused.
    { name: "NEW", published: false, text: levelPack("BRICKS", ["P..............", "...............", "...............",
        "...+++.........", "...............", "...............", "..........E....", "...............", "...............",
        "...............", "..............M"]) },
];

const frameState = f => f.evaluate(() => window.quenzarState());
// The page's clock moved until the frame's game is in `want`.
async function frameUntil(page, f, want) {
    for (let i = 0; i < 3000; i++) {
        const s = await frameState(f);
        if (s.gameState === want)
            return s;
        await page.clock.runFor(16);
    }
    throw new Error("timed out waiting for " + want + " in the editor's frame");
}

// The frame's recording played by quenzar-headless on the pack: the same
// score and table as the page's game.
function replaysHeadless(recording, pack, state, label) {
    const dir = path.join(scratch, "pack-data");
    fs.mkdirSync(dir, { recursive: true });
    for (const f of fs.readdirSync(path.join(nativeBuild, "data")))
        fs.copyFileSync(path.join(nativeBuild, "data", f), path.join(dir, f));
    fs.writeFileSync(path.join(dir, "pack.txt"), pack);
    fs.writeFileSync(path.join(dir, "game.txt"), recording + "dump game.json\n");
    const run = spawnSync(path.join(nativeBuild, "quenzar-headless"), ["--dir", dir, "--levels", "pack.txt", "--script", "game.txt"],
                          { cwd: dir, encoding: "utf8" });
    if (!check(run.status === 0, `${label}: the frame's recording replays headless on the pack: ${run.stderr.trim()}`))
        return;
    const dumped = JSON.parse(fs.readFileSync(path.join(dir, "game.json"), "utf8"));
    const names = s => s.hiscores.map(e => e.name.trim() + " " + e.score).join();
    check(dumped.score === state.score && names(dumped) === names(state),
          `${label}: replayed headless, the same score and table: ${dumped.score} ${names(dumped)}, the page's ${state.score} ${names(state)}`);
}

// The bot's way through the pack's level, played in the editor's frame to
// the game's end and the name typed: the frame, its game's state, and the
// level's map as it began.
async function playPack(page, pack) {
    await page.evaluate(text => quenzarEditor.importText(text, "pack.txt"), pack.text);
    const way = await page.evaluate(async text => {
        const bot = await import("./prove.js?v=" + VERSIONS["prove.js"]);
        return (await bot.prove(text, 0, () => {})).script;
    }, pack.text);
    await page.clock.pauseAt(Date.now() + 3600e3);
    await page.click("#ed-play");
    const f = await gameFrame(page);
    const begun = await frameUntil(page, f, "STATE_PLAYING");
    const played = await playTheWay(page, f, way);
    check(played.state.gameState === "STATE_LEVEL_DONE" && played.overshot === 0,
          `${pack.name}: the bot's way ends the pack's level: ${played.state.gameState}, ${played.overshot} late`);
    for (const [key, next] of [["Space", "STATE_GAME_WON"], ["Space", "STATE_ENTER_NAME"]]) {
        await page.keyboard.press(key);
        await frameUntil(page, f, next);
    }
    for (const c of pack.name)
        await page.keyboard.press("Key" + c);
    await page.keyboard.press("Enter");
    const saved = await frameUntil(page, f, "STATE_HISCORES");
    await page.clock.resume();
    return { f, saved, map: begun.map };
}

const frameLine = f => f.evaluate(() => document.getElementById("shared-line").textContent);
const frameUntilLine = (f, test, what) => f.waitForFunction(test, null, { timeout: 60000, polling: 50 })
    .catch(async () => { throw new Error("timed out waiting for " + what + ": " + await frameLine(f)); });

async function packs() {
    // A game on the game's own board, to watch from a pack's frame.
    const made = spawnSync("python3", ["-c", "import json, recordings\nprint(json.dumps(recordings.whole_game('OWN')))"],
                           { cwd: path.join(here, "../server"), encoding: "utf8" });
    const posted = (await api("games", { method: "POST", body: JSON.parse(made.stdout) })).status;
    check(posted === 201 || posted === 409, "a game on the game's own board: " + posted);
    const ownFirst = (await api("boards/main")).json;
    for (const pack of PACKS) {
        const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
        await context.clock.install();
        // The one refusal asked for: the game of the pack never published.
        const seen = [];
        const { page } = await openPage(context, true, seen);
        await page.goto(url + "#edit");
        await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                                   document.querySelector("#ed-palette button"), null, { timeout: 15000 });
        let link = null;
        if (pack.published) {
            await page.evaluate(text => quenzarEditor.importText(text, "pack.txt"), pack.text);
            await page.waitForSelector("#ed-publish:not([hidden])", { timeout: 5000 });
            await page.click("#ed-publish");
            await page.waitForSelector("#ed-board:not([hidden])", { timeout: 60000 });
            link = await page.getAttribute("#ed-board", "href");
        }
        const { f, saved, map } = await playPack(page, pack);
        const recording = await f.evaluate(() => window.quenzarRecording());
        const levels = /^# levels ([0-9a-f]{16})$/m.exec(recording);
        check(levels && /^# quenzar recording 1[^\n]*\n# levels /.test(recording),
              `${pack.name}: the frame's recording says its levels after its header`);
        replaysHeadless(recording, pack.text, saved, pack.name);

        await frameUntilLine(f, () => !document.getElementById("send").hidden, pack.name + ": the offer to send");
        await f.click("#send");
        if (!pack.published) {
            await frameUntilLine(f, () => !document.getElementById("publish-pack").hidden, pack.name + ": the offer to publish");
            check(/never published: publish it, and the game goes with it\.$/.test(await frameLine(f)),
                  `${pack.name}: a pack never published is said: ${await frameLine(f)}`);
            await f.click("#publish-pack");
        }
        await frameUntilLine(f, () => /ranked \d+/.test(document.getElementById("shared-line").textContent), pack.name + " ranked");
        const said = await frameLine(f);
        check(said === `Sent: ${pack.name} is ranked 1 on the pack's shared table.`, `${pack.name}: the rank on the pack's board: ${said}`);
        // The page keeps its place on the pack's board, by the game's id.
        const places = await page.evaluate(() => JSON.parse(localStorage.getItem("quenzar-table-places")));
        const board = Object.keys(places).find(b => b !== "main"), id = places[board];
        check(board && (!link || link === url + "#board=" + board), `${pack.name}: the editor's link names the pack's board: ${link}, ${board}`);
        const onBoard = (await api("boards/" + board)).json;
        check(onBoard.total === 1 && onBoard.entries[0].name === pack.name && onBoard.entries[0].score === saved.score,
              `${pack.name}: the pack's board holds the game as played: ${JSON.stringify(onBoard)}`);
        check((await api("boards/main")).json.total === ownFirst.total, `${pack.name}: the game's own board is as it was`);

        // The frame's table opens on the pack's board, and says so.
        await f.click("#open-board");
        await f.waitForFunction(n => [...document.querySelectorAll("#board-rows tr")].some(tr => tr.cells[1].textContent === n),
                                pack.name, { timeout: 10000 });
        const which = await f.textContent("#board-which");
        const code = /^code: (.*)$/m.exec(pack.text)[1];
        check(which === `The table of a pack of 1 level: ${code}.`, `${pack.name}: the view says which board it shows: ${which}`);
        await f.click("#board-mine");
        await f.waitForFunction(n => /^Ranks 1 to 1 of 1$/.test(document.getElementById("board-caption").textContent) &&
                                document.querySelector("#board-rows tr.mine").cells[1].textContent === n,
                                pack.name, { timeout: 10000 });
        await f.addScriptTag({ content: axeSource });
        const axe = await f.evaluate(() => window.axe.run("#board", { resultTypes: ["violations"] }));
        check(axe.violations.length === 0, `${pack.name}: axe finds nothing on the pack's board: ` +
              JSON.stringify(axe.violations.map(v => v.id)));
        await f.click("#board-own");
        await f.waitForFunction(() => document.getElementById("board-which").textContent === "The table of the game's own levels." &&
                                document.getElementById("board-own").hidden &&
                                /^Ranks 1 to/.test(document.getElementById("board-caption").textContent), null, { timeout: 10000 });

        // Watched in a fresh browser from the board's link: the pack's level
        // in the canvas, then the game's own levels again.
        const fresh = await browser.newContext({ viewport: { width: 1280, height: 900 } });
        const { page: other, d } = await openPage(fresh);
        await other.goto(url + "#board=" + board);
        await d.until("!document.getElementById('board').hidden && document.querySelectorAll('#board-rows tr').length === 1",
                      pack.name + ": the board by its link", 10000);
        await d.inState("STATE_TITLE", 10000);
        await other.click("#board-rows button:text('Watch')");
        await d.until("document.getElementById('board').hidden", pack.name + ": the watch to begin", 30000)
            .catch(async e => { throw new Error(e.message + ": " + await other.textContent("#board-status")); });
        await d.inState("STATE_PLAYING", 20000);
        check(JSON.stringify((await d.state()).map) === JSON.stringify(map), `${pack.name}: the canvas plays the pack's level`);
        await d.inState("STATE_HISCORES", 60000);
        const watched = await d.state();
        check(watched.score === saved.score && watched.hiscores[0].name.trim() === pack.name,
              `${pack.name}: the game watched is the game sent: ${watched.score} of ${saved.score}`);
        await other.click("#stop-watching");
        await d.inState("STATE_TITLE");
        await d.playByKeys();
        check(JSON.stringify((await d.state()).map) !== JSON.stringify(map), `${pack.name}: back to the game's own levels`);
        await fresh.close();

        // In the frame, a game of the game's own board watched, and back
        // to the pack played before.
        await f.click("#board-rows tr:nth-child(1) button:text('Watch')");
        const frameIn = (want, timeout = 20000) => f.waitForFunction(w => window.quenzarState().gameState === w, want,
                                                                     { timeout, polling: 20 });
        await frameIn("STATE_PLAYING");
        check(JSON.stringify((await frameState(f)).map) !== JSON.stringify(map), `${pack.name}: the frame watches the game's own levels`);
        await f.click("#stop-watching");
        await frameIn("STATE_TITLE");
        for (const key of ["Enter", "Enter"]) {
            await page.keyboard.press(key);
            await page.waitForTimeout(60);
        }
        await frameIn("STATE_PLAYING");
        check(JSON.stringify((await frameState(f)).map) === JSON.stringify(map), `${pack.name}: back in the frame, the pack is played again`);

        // Deleted by its token from the pack's board opened by its address.
        await page.click("#play-back");
        await page.waitForFunction(() => !document.getElementById("play-frame"));
        await page.evaluate(b => { location.hash = "#board=" + b; }, board);
        const del = "#board-rows tr:nth-child(1) button:text-matches('^Delete')";
        await page.waitForSelector(del, { timeout: 10000 });
        await page.click(del);
        await page.click(del);
        await page.waitForFunction(() => /No games on the table yet/.test(document.getElementById("board-caption").textContent),
                                   null, { timeout: 10000 });
        check((await api("boards/" + board)).json.total === 0, `${pack.name}: the game deleted is off the pack's board`);
        check(!(id in await page.evaluate(() => JSON.parse(localStorage.getItem("quenzar-table-tokens")))),
              `${pack.name}: its token is no longer kept`);

        // Paged as the game's own board is, once it holds more than a page.
        const games = spawnSync("python3", ["-c", "import sys, json, recordings\n" +
                                            "print(json.dumps([recordings.pack_game(sys.argv[1], 'PAGE ' + c) for c in 'ABCDEFGHIJK']))",
                                            levels[1]], { cwd: path.join(here, "../server"), encoding: "utf8" });
        for (const game of JSON.parse(games.stdout))
            check((await api("games", { method: "POST", body: game })).status === 201, `${pack.name}: a game for the paging`);
        const caption = want => page.waitForFunction(w => document.getElementById("board-caption").textContent === w, want,
                                                     { timeout: 10000 }).catch(() => { throw new Error("timed out waiting for " + want); });
        await page.click("#board-first");
        await caption("Ranks 1 to 10 of 11");
        await page.click("#board-next");
        await caption("Ranks 11 to 11 of 11");
        await context.close();
        const refused = p => !pack.published && (/^422 for .*\/api\/v1\/games\?name=/.test(p) || /status of 422/.test(p));
        problems.push(...seen.filter(p => !refused(p)));
    }
}

// A later level of a pack tried from the editor: its game is said not to
// count, and nothing is offered or sent.
async function triedLevel() {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const { page } = await openPage(context);
    const posts = [];
    page.on("request", r => { if (r.method() === "POST") posts.push(r.url()); });
    await page.goto(url + "#edit");
    await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                               document.querySelector("#ed-palette button"), null, { timeout: 15000 });
    await page.evaluate(text => quenzarEditor.importText(text, "pack.txt"), PACKS[0].text + "\n" + PACKS[1].text);
    await page.click("#ed-levels li:nth-child(2) button");
    await page.click("#ed-play");
    const f = await gameFrame(page, () => page.waitForTimeout(5));
    const now = () => frameState(f);
    await f.waitForFunction(() => window.quenzarState().gameState === "STATE_PLAYING", null, { timeout: 10000 });
    check((await now()).levelIndex === 1, "the editor's Play begins at the level chosen: " + (await now()).levelIndex);
    // Each life ends on its own bomb: Escape would close the frame.
    for (let i = 0; i < 12 && (await now()).gameState !== "STATE_GAME_OVER"; i++) {
        const playing = (await now()).gameState === "STATE_PLAYING";
        await page.keyboard.press("Space");
        if (playing)
            await f.waitForFunction(() => window.quenzarState().gameState !== "STATE_PLAYING", null, { timeout: 10000 });
        else
            await page.waitForTimeout(150);
    }
    await f.waitForFunction(() => window.quenzarState().gameState === "STATE_GAME_OVER", null, { timeout: 10000 });
    for (const key of ["Space", "KeyT", "Enter"]) {
        await page.keyboard.press(key);
        await page.waitForTimeout(100);
    }
    await f.waitForFunction(() => /level editor's Play began/.test(document.getElementById("shared-line").textContent),
                            null, { timeout: 10000 });
    const said = await frameLine(f);
    check(/^The level editor's Play began this pack at level 2: the shared table counts only games begun at the first level/
          .test(said), "a later level tried is said not to count: " + said);
    check(await f.evaluate(() => document.getElementById("send").hidden) && posts.length === 0, "nothing is offered or sent");
    await context.close();
}

for (const [name, run] of [["a visit", visit], ["offline", offline], ["continued", continued], ["paging", paging],
                           ["a phone", phone], ["packs", packs], ["a level tried", triedLevel]]) {
    try {
        await run();
        console.log("table test: " + name + ": done");
    } catch (e) {
        check(false, name + ": " + e.message);
    }
    for (const page of browser.contexts().flatMap(c => c.pages()))
        console.error("table test: left at " + (await page.evaluate(() => window.quenzarState().gameState)) + ", the line: " +
                      await page.textContent("#shared-line"));
}
await browser.close();
server.kill();
for (const p of problems)
    check(false, p);
if (failures()) {
    console.error(`table test: ${failures()} failed`);
    process.exit(1);
}
console.log("table test: all passed");
