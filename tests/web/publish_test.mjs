// A newcomer's level, from the page served by the real quenzar-server
// beside its shared table: reached from the game, drawn on an empty grid by
// clicks, a drag and keys, proven winnable, a monster walled in and its
// reason, undone, shown by the bot, played to the level's end by the bot's
// way and back, shared by a link that a fresh browser opens, and published:
// the pack's link gives back the bytes sent and the board's names it in the
// page, an unwinnable pack is answered with the server's own lines, a
// second send past the address's rate and a server gone are said in words.
// The same on a phone by taps, the level played to its end by fingers on
// the game's own controls. Served by the page's own server, which keeps no
// table, there is no Publish.
//
//   node publish_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]
// SHOTS: a folder for pictures of Show me and Play on a desktop and a phone.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { checker, gameFrame, launch, playTheWay, proveByButton, serve, serveTable, touchInput, untilPlaying, watch } from "./lib.mjs";

if (process.argv.length !== 5 && process.argv.length !== 6) {
    console.error("usage: node publish_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch, shots] = process.argv.slice(2).map(p => path.resolve(p));
const { check, failures } = checker("publish test");

const browser = await launch();
if (!browser) {
    console.log("publish test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serveTable(webBuild, nativeBuild, path.join(scratch, "board.db"));
const problems = [];
// The refusals this test asks for, and the sends to a server it stopped.
const asked = p => /(422|429) for .*\/api\/v1\/packs$|status of (422|429)|request failed: .*\/api\/v1\/packs ?/.test(p);
// The site's files as the browser takes them: a stylesheet or a module
// of no type of its own is dropped.
const untyped = [];

async function openPage(context, address, clocked, seen = problems) {
    const page = await context.newPage();
    watch(page, seen);
    page.on("response", r => {
        const type = r.headers()["content-type"] || "";
        if (!/\/api\//.test(r.url()) && (r.status() !== 200 || !/^(text\/(html|css|javascript)|application\/(wasm|manifest\+json)|image\/png)/.test(type)))
            untyped.push(r.status() + " " + type + " " + r.url());
    });
    if (clocked)
        await page.clock.install();
    await page.goto(address);
    return page;
}
const editorOpen = () => window.quenzarEditor && !document.getElementById("editor").hidden &&
                         document.querySelector("#ed-palette button");
const packText = page => page.evaluate(() => quenzarEditor.packText());
async function cellPoint(page, column, row) {
    const b = await page.locator("#ed-canvas").boundingBox();
    return { x: b.x + (column + 0.5) * b.width / 15, y: b.y + (row + 0.5) * b.height / 11 };
}
// quenzar-levels check of the pack's first level, in a file named as the
// page names it.
function nativeCheck(text) {
    fs.writeFileSync(path.join(scratch, "pack.txt"), text);
    const run = spawnSync(path.join(nativeBuild, "quenzar-levels"), ["check", "--dir", path.join(nativeBuild, "data"), "pack.txt"],
                          { cwd: scratch, encoding: "utf8" });
    return run.stdout.trim().replace(/^level 1: /, "");
}
// The bot's way through the pack's first level, as the editor's Play takes it.
const wayOf = (page, text) => page.evaluate(async text => {
    window.bot = window.bot || await import("./prove.js?v=" + VERSIONS["prove.js"]);
    return (await window.bot.prove(text, 0, () => {})).script;
}, text);
const wayFrames = script => [...script.matchAll(/^frames (\d+)$/gm)].reduce((n, m) => n + +m[1], 0);
const shownFrames = page => page.evaluate(() => +(document.getElementById("ed-canvas").dataset.shownFrames || 0));
const shoot = (page, name) => shots ? page.screenshot({ path: path.join(shots, name) }) : null;

// The share link, opened in a browser of its own and taken as a copy.
async function shareAndOpen(page, press, options) {
    await press("#ed-share");
    await page.waitForFunction(() => !document.getElementById("ed-link-row").hidden && document.getElementById("ed-link").value);
    const link = await page.inputValue("#ed-link");
    const fresh = await browser.newContext(options);
    const other = await openPage(fresh, link);
    await other.waitForFunction(editorOpen, null, { timeout: 15000 });
    await other.waitForSelector("#ed-shared:not([hidden])", { timeout: 5000 });
    await (options.hasTouch ? other.tap("#ed-shared-edit") : other.click("#ed-shared-edit"));
    const opened = await packText(other);
    await fresh.close();
    return { link, opened };
}

// Publish pressed: what the editor then says, its link to the pack's board
// in the page and its link to the pack as the server keeps it.
async function publish(page, press) {
    await page.evaluate(() => { document.getElementById("ed-message").textContent = ""; });
    await press("#ed-publish");
    await page.waitForFunction(() => !document.getElementById("ed-publish").disabled &&
                               document.getElementById("ed-message").textContent !== "", null, { timeout: 60000 });
    const link = async id => await page.isVisible(id) ? await page.getAttribute(id, "href") : null;
    return { said: await page.textContent("#ed-message"), board: await link("#ed-pack-file"), page: await link("#ed-board") };
}

async function boardGives(sent, text, where) {
    const board = sent.board;
    check(new RegExp("^" + url + "api/v1/packs/[0-9a-f]{64}$").test(board || ""), `${where}: the pack's link: ${board}`);
    check(sent.page === url + "#board=" + (board || "").split("/").pop(), `${where}: the board's link in the page: ${sent.page}`);
    const r = await fetch(board);
    const body = await r.text();
    check(r.status === 200 && /^text\/plain/.test(r.headers.get("content-type")) && body === text,
          `${where}: the board's link gives back the bytes sent: ${r.status} ${r.headers.get("content-type")}`);
}

try {
    // ---- a desktop, on a clock the test moves once the level is played ------------
    const desk = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await openPage(desk, url, true);
    await page.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await page.click("a.edit-link >> visible=true");
    await page.waitForFunction(editorOpen, null, { timeout: 15000 });
    await page.waitForSelector("#ed-publish:not([hidden])", { timeout: 5000 });
    const click = async (column, row) => {
        const p = await cellPoint(page, column, row);
        await page.mouse.click(p.x, p.y);
    };
    const pick = ch => page.click(`#ed-palette button[data-cell="${ch}"]`);

    await pick("P");
    await click(0, 0);
    await pick("M");
    await click(14, 10);
    await pick("#");
    const from = await cellPoint(page, 3, 5), to = await cellPoint(page, 8, 5);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= 10; i++)
        await page.mouse.move(from.x + (to.x - from.x) * i / 10, from.y);
    await page.mouse.up();
    // The exit by keys, from the drag's end.
    await page.keyboard.type("E");
    for (const [key, n] of [["ArrowLeft", 1], ["ArrowUp", 3]])
        for (let i = 0; i < n; i++)
            await page.keyboard.press(key);
    await page.keyboard.press("Space");
    const drawn = await packText(page);
    check(drawn.includes("P..............\n...............\n.......E.......\n...............\n...............\n...######......\n"),
          "the level as drawn:\n" + drawn);
    const winnable = nativeCheck(drawn);
    check(/^winnable in \d+ frames$/.test(winnable), "quenzar-levels check finds the drawn level winnable: " + winnable);
    const pressed = s => page.click(s);
    check(await proveByButton(page, pressed) === winnable, "Prove it says what quenzar-levels check says: " + winnable);

    // The monster walled in by two solid walls: a broken rule on its cell,
    // and the bot's reason.
    await pick("%");
    await click(13, 10);
    await click(14, 9);
    const marks = await page.evaluate(() => quenzarEditor.marks());
    check(marks.some(m => m.column === 14 && m.row === 10 && /walled in/.test(m.words)), "the walled-in monster is marked: " +
          JSON.stringify(marks));
    const reason = nativeCheck(await packText(page));
    const saidWalled = await proveByButton(page, pressed);
    check(/^not winnable: .*monster/.test(saidWalled) && saidWalled === reason, `the reason, as the native check's: "${saidWalled}"`);
    await page.keyboard.press("Control+z");
    await page.keyboard.press("Control+z");
    check(await packText(page) === drawn && await proveByButton(page, pressed) === winnable, "undone, winnable again");

    // Show me, then Play to the level's end by the bot's way, and back.
    const way = await wayOf(page, drawn);
    await page.clock.pauseAt(Date.now() + 3600e3);
    await page.click("#ed-show");
    const total = wayFrames(way) + 30;
    for (let i = 0; i < 2000 && await shownFrames(page) < total / 2; i++)
        await page.clock.runFor(50);
    await shoot(page, "editor-show-me.png");
    for (let i = 0; i < 2000 && await shownFrames(page) < total; i++)
        await page.clock.runFor(50);
    check(await shownFrames(page) === total, `Show me shows the way's frames and 30 more: ${await shownFrames(page)} of ${total}`);
    await page.click("#ed-play");
    const played = await playTheWay(page, await gameFrame(page), way, { midway: () => shoot(page, "editor-play.png") });
    check(played.state.gameState === "STATE_LEVEL_DONE" && played.overshot === 0,
          `Play reaches the level's end by the bot's way: ${played.state.gameState}, ${played.overshot} late`);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("play-frame"));
    check(await page.evaluate(editorOpen) && await packText(page) === drawn, "Escape brings the editor back, the level as drawn");
    await page.clock.resume();

    // A friend's browser opens the link; the desktop reads it back.
    const shared = await shareAndOpen(page, pressed, { viewport: { width: 1280, height: 900 } });
    check(shared.opened === drawn, "the share link opens the level in a fresh browser");
    const unlinked = spawnSync(path.join(nativeBuild, "quenzar-levels"), ["unlink", shared.link], { encoding: "utf8" });
    check(unlinked.status === 0 && unlinked.stdout === drawn, "quenzar-levels unlink gives the level's bytes: " + unlinked.stderr);

    // Publish: one send however quickly pressed twice, the board's link,
    // and the pack it keeps.
    const posts = [];
    page.on("request", r => { if (r.method() === "POST") posts.push(r.postData()); });
    const twice = s => page.evaluate(s => { document.querySelector(s).click(); document.querySelector(s).click(); }, s);
    const first = await publish(page, twice);
    check(posts.length === 1 && posts[0] === drawn, `a double press sends the pack once (${posts.length} sends)`);
    check(first.said.includes("Published") && first.said.includes(first.board.split("/").pop()), "said: " + first.said);
    await boardGives(first, drawn, "a desktop");
    const [tab] = await Promise.all([desk.waitForEvent("page"), page.click("#ed-pack-file")]);
    await tab.waitForLoadState();
    const inTab = await tab.evaluate(() => document.body.textContent);
    check(inTab === drawn, "the pack's link opens the pack in a tab of its own: " + JSON.stringify(inTab) + " " + tab.url());
    await tab.close();
    const again = await publish(page, pressed);
    check(again.board === first.board, "the same level sent again keeps its board: " + again.board);

    // Walled in again: the server's bot refuses it, in the lines
    // quenzar-levels check gives the same text in a file named pack.
    await pick("%");
    await click(13, 10);
    await click(14, 9);
    const unwinnable = await packText(page);
    fs.writeFileSync(path.join(scratch, "pack"), unwinnable);
    const tool = spawnSync(path.join(nativeBuild, "quenzar-levels"), ["check", "pack"], { cwd: scratch, encoding: "utf8" });
    const lines = (tool.stderr + tool.stdout).trim().split("\n");
    const refused = await publish(page, pressed);
    check(refused.board === null && refused.said.split("\n").slice(1).join("\n") === lines.join("\n") &&
          lines.some(l => /^level 1: not winnable/.test(l)),
          "an unwinnable level is answered with the server's lines:\n" + refused.said + "\nquenzar-levels:\n" + lines.join("\n"));
    await desk.close();

    // ---- a phone, by taps --------------------------------------------------------------
    const phoneOptions = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
    const phone = await browser.newContext(phoneOptions);
    const ph = await openPage(phone, url, true);
    await ph.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await ph.tap("#edit-touch");
    await ph.waitForFunction(editorOpen, null, { timeout: 15000 });
    await ph.waitForSelector("#ed-publish:not([hidden])", { timeout: 5000 });
    const tap = s => ph.tap(s);
    const tapCell = async (column, row) => {
        const p = await cellPoint(ph, column, row);
        await ph.touchscreen.tap(p.x, p.y);
    };
    for (const [ch, column, row] of [["P", 0, 0], ["M", 14, 10], ["E", 7, 2], ["+", 4, 4]]) {
        await tap(`#ed-palette button[data-cell="${ch}"]`);
        await tapCell(column, row);
    }
    await tap("#ed-undo");
    const onPhone = await packText(ph);
    check(onPhone.includes("P..............\n...............\n.......E.......\n...............\n...............\n"),
          "taps paint and Undo takes the last back:\n" + onPhone);
    const phoneWinnable = nativeCheck(onPhone);
    check(await proveByButton(ph, tap) === phoneWinnable, "a tap on Prove it: " + phoneWinnable);
    const phoneWay = await wayOf(ph, onPhone);
    await tap("#ed-show");
    await ph.waitForFunction(n => +(document.getElementById("ed-canvas").dataset.shownFrames || 0) >= n,
                             wayFrames(phoneWay) / 2, { timeout: 30000 });
    await shoot(ph, "editor-show-me-phone.png");
    await ph.waitForFunction(n => +(document.getElementById("ed-canvas").dataset.shownFrames || 0) >= n,
                             wayFrames(phoneWay) + 30, { timeout: 30000 });
    // Played to the level's end by fingers on the game's own controls.
    await ph.clock.pauseAt(Date.now() + 3600e3);
    await tap("#ed-play");
    const frame = await gameFrame(ph);
    await untilPlaying(ph, frame);
    const touched = await playTheWay(ph, frame, phoneWay, { input: await touchInput(ph, "#play-frame"),
                                                            midway: () => shoot(ph, "editor-play-phone.png") });
    check(touched.state.gameState === "STATE_LEVEL_DONE" && touched.overshot === 0,
          `on a phone the bot's way by touch reaches the level's end: ${touched.state.gameState}, ${touched.overshot} late`);
    await tap("#play-back");
    await ph.waitForFunction(() => !document.getElementById("play-frame"));
    check(await packText(ph) === onPhone, "a tap on Back brings the editor back as it was");
    await ph.clock.resume();
    const phoneShared = await shareAndOpen(ph, tap, phoneOptions);
    check(phoneShared.opened === onPhone, "the share link from a phone opens the level in a fresh phone");
    const published = await publish(ph, tap);
    await boardGives(published, onPhone, "a phone");
    await phone.close();

    // ---- the address's rate, and a server gone --------------------------------------
    const strict = await serveTable(webBuild, nativeBuild, path.join(scratch, "strict.db"), ["--submit-rate", "1", "--read-rate", "1000000"]);
    const limited = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    // Its one fault asked for: a server gone, whose refusal is said on the
    // console by no address.
    const limitedSeen = [];
    const lp = await openPage(limited, strict.url + "#edit", false, limitedSeen);
    await lp.waitForFunction(editorOpen, null, { timeout: 15000 });
    await lp.waitForSelector("#ed-publish:not([hidden])", { timeout: 5000 });
    await lp.evaluate(text => quenzarEditor.importText(text, "pack.txt"), drawn);
    const lpress = s => lp.click(s);
    check((await publish(lp, lpress)).board, "the first send of the minute is taken");
    const late = await publish(lp, lpress);
    check(late.board === null && /^The pack was not published: too many .*packs.* try again in \d+ s$/.test(late.said),
          "a send past the address's rate says when to try again: " + late.said);
    strict.server.kill();
    await new Promise(resolve => strict.server.once("exit", resolve));
    const gone = await publish(lp, lpress);
    check(gone.board === null && /^The pack was not published: the server did not answer/.test(gone.said),
          "a server gone is said: " + gone.said);
    await limited.close();
    problems.push(...limitedSeen.filter(p => p !== "console error: Failed to load resource: net::ERR_CONNECTION_REFUSED"));

    // ---- the page's own server, which keeps no table ----------------------------------
    const plain = await serve(webBuild);
    const bare = await browser.newContext();
    const asks = [];
    const bp = await bare.newPage();
    bp.on("response", r => { if (/\/api\/v1\/boards\/main/.test(r.url())) asks.push(r.status()); });
    await bp.goto(plain.url + "#edit");
    await bp.waitForFunction(editorOpen, null, { timeout: 15000 });
    for (let i = 0; i < 100 && !asks.length; i++)
        await bp.waitForTimeout(20);
    await bp.waitForTimeout(200);
    check(asks.length && asks.every(status => status === 404) && await bp.isHidden("#ed-publish"),
          `where the page's server answers no table (${asks.join()}), there is no Publish`);
    await bare.close();
    plain.server.kill();
} catch (e) {
    check(false, e.stack || String(e));
} finally {
    await browser.close();
    server.kill();
}
for (const p of problems.filter(p => !asked(p)))
    check(false, p);
check(untyped.length === 0, "every file of the site comes with its type: " + untyped.join(", "));
if (failures()) {
    console.error(`publish test: ${failures()} failures`);
    process.exit(1);
}
console.log("publish test: passed");
