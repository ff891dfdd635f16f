// The page against the real quenzar-server serving it beside its shared
// table, in Debian's headless Chromium: games played to a saved name are
// offered and sent only at the press, the rank shown; a second game of the
// same visit is the one counted; the table as a page of text (axe finds
// nothing), its paging and the player's place, Watch playing a game in
// the canvas without touching the player's own table, Delete by the kept
// token, a game saved offline sent on the next visit, a game begun with
// Continue said not to count, and a table of more than one page.
//
//   node table_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { checker, launch, serveTable, watch, driver } from "./lib.mjs";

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
async function openPage(context, watched = true) {
    const page = await context.newPage();
    if (watched)
        watch(page, problems);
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

for (const [name, run] of [["a visit", visit], ["offline", offline], ["continued", continued], ["paging", paging],
                           ["a phone", phone]]) {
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
