// The player bot in the page (prove.js and its worker) against the native
// quenzar-levels check and quenzar-headless: each level's answer word for
// word, the reason a level is not winnable, a search cancelled, the way
// shown ending on the native game's frame, the pack played by the real
// game in its frame to the level's end by the bot's way and back, the start
// moved to a cell as the game itself would place it; then the same through
// the level editor's buttons, a level made unwinnable and undone; on a phone
// by taps; and the bot offline after one visit.
//
//   node prove_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { checker, gameFrame, launch, launchProfile, playTheWay, proveByButton, readPpm, serve, untilPlaying, watch } from "./lib.mjs";

if (process.argv.length !== 5) {
    console.error("usage: node prove_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch] = process.argv.slice(2).map(p => path.resolve(p));
const { check, failures } = checker("prove test");
const here = path.dirname(new URL(import.meta.url).pathname);
const examplePack = fs.readFileSync(path.join(here, "../../levels/examples/pack.txt"), "utf8");
const data = path.join(nativeBuild, "data");

// The example pack's first level with a monster walled in by solid walls.
const walledIn = examplePack.replace(".......M.......", "......%M%......");

const browser = await launch();
if (!browser) {
    console.log("prove test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve(webBuild);
const problems = [];

function native(program, args, input) {
    const run = spawnSync(path.join(nativeBuild, program), args, { cwd: scratch, encoding: "utf8", input });
    return run;
}
// quenzar-levels check of `text` as pack.txt, the name the page gives a pack.
function nativeCheck(text) {
    fs.writeFileSync(path.join(scratch, "pack.txt"), text);
    return native("quenzar-levels", ["check", "--dir", data, "pack.txt"]).stdout.trim().split("\n");
}

async function bot(page) {
    await page.evaluate(async () => { window.bot = await import("./prove.js?v=" + VERSIONS["prove.js"]); });
}
const prove = (page, text, index, budget) => page.evaluate(([text, index, budget]) => {
    window.told = [];
    return window.bot.prove(text, index, (line, frames) => window.told.push(frames), budget);
}, [text, index, budget]);

// The editor at #edit with `text` imported as its pack.
async function editorWith(context, text, clocked) {
    const page = await context.newPage();
    watch(page, problems);
    if (clocked)
        await page.clock.install();
    await page.goto(url + "#edit");
    await page.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                               document.querySelector("#ed-palette button"), null, { timeout: 15000 });
    fs.writeFileSync(path.join(scratch, "import.txt"), text);
    await page.setInputFiles("#ed-import", path.join(scratch, "import.txt"));
    await page.waitForFunction(() => document.getElementById("ed-message").textContent !== "", null, { timeout: 5000 });
    await bot(page);
    return page;
}
try {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    watch(page, problems);
    await page.goto(url);
    await page.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await bot(page);

    // Each level answered word for word as quenzar-levels check answers it,
    // the frames to the finish and the frames searched the native ones.
    const packs = [["the example pack", examplePack], ["its first level walled in", walledIn]];
    for (const [name, text] of packs) {
        const lines = nativeCheck(text);
        for (let i = 0; i < lines.length; i++) {
            const answer = await prove(page, text, i);
            check("level " + (i + 1) + ": " + answer.said === lines[i],
                  `${name}, level ${i + 1}: the page says "${answer.said}", quenzar-levels check "${lines[i]}"`);
            console.log(`prove test: ${name}, level ${i + 1}: ${answer.said} (${answer.framesStepped} frames searched, ` +
                        `${answer.ms.toFixed(0)} ms)`);
        }
    }
    const walled = await prove(page, walledIn, 0);
    check(!walled.winnable && /walled in|cut off/.test(walled.reason), "the walled-in monster is the reason: " + walled.reason);
    const broken = await prove(page, "code: X\n", 0);
    check(broken.faults && /^pack\.txt:\d+:\d+: /.test(broken.faults), "a broken pack is said by its place: " + broken.faults);

    // A long search cancelled after its first progress: it stops at once,
    // and the next search starts afresh.
    const game = fs.readdirSync(path.join(here, "../../levels")).filter(f => /^\d\d\.txt$/.test(f)).sort()
        .map(f => fs.readFileSync(path.join(here, "../../levels", f), "utf8")).join("");
    const cancelled = await page.evaluate(async text => {
        let progress = 0;
        const began = performance.now();
        const asked = window.bot.prove(text, 39, () => progress++);
        while (!progress)
            await new Promise(r => setTimeout(r, 5));
        const at = performance.now();
        window.bot.cancel();
        const answer = await asked;
        return { cancelled: answer.cancelled, progress, stopMs: performance.now() - at, ranMs: at - began };
    }, game);
    check(cancelled.cancelled && cancelled.stopMs < 100,
          `a cancelled search stops at once: ${JSON.stringify(cancelled)}`);
    console.log(`prove test: a search cancelled after ${cancelled.ranMs.toFixed(0)} ms stopped in ${cancelled.stopMs.toFixed(1)} ms`);
    const after = await prove(page, examplePack, 0);
    check(after.said === nativeCheck(examplePack)[0].replace(/^level 1: /, ""), "a search after a cancel: " + after.said);
    const big = await prove(page, game, 39);
    const progress = await page.evaluate(() => window.told);
    check(progress.length >= 2 && progress.every((f, i) => i === 0 || f > progress[i - 1]) &&
          progress[progress.length - 1] <= big.framesStepped,
          `the progress line climbs to the frames searched (${big.framesStepped}): ${progress.join(" ")}`);

    // Show me: the way played again in a canvas of the level's cells, as
    // the editor's, a frame at a time, ending on the frame the native game
    // shows after the same input.
    const shown = await page.evaluate(async text => {
        const canvas = document.createElement("canvas");
        canvas.width = 600;
        canvas.height = 440;
        document.body.appendChild(canvas);
        const count = await window.bot.showMe(canvas, text, 0);
        const pixels = canvas.getContext("2d").getImageData(0, 0, 600, 440).data;
        canvas.remove();
        return { count, pixels: Array.from(pixels) };
    }, examplePack);
    fs.writeFileSync(path.join(scratch, "pack.txt"), examplePack);
    const script = after.script + `frames 30\nshot ${path.join(scratch, "shown.ppm")}\n`;
    const ran = native("quenzar-headless", ["--dir", data, "--levels", "pack.txt", ], script);
    const scriptFrames = [...after.script.matchAll(/^frames (\d+)$/gm)].reduce((n, m) => n + +m[1], 0);
    check(shown.count === scriptFrames + 30, `Show me shows the way's ${scriptFrames} frames and 30 more: ${shown.count}`);
    if (check(ran.status === 0, "the way replays headless: " + ran.stderr)) {
        const frame = readPpm(path.join(scratch, "shown.ppm"));
        // The level's cells lie 20 pixels in from the frame's top left.
        let differ = 0;
        for (let y = 0; y < 440; y++)
            for (let x = 0; x < 600; x++)
                for (let c = 0; c < 3; c++)
                    if (shown.pixels[4 * (y * 600 + x) + c] !== frame.rgb[3 * ((y + 20) * 640 + x + 20) + c])
                        differ++;
        check(differ === 0, `Show me's last frame is the native game's (${differ} values differ)`);
        console.log(`prove test: Show me showed ${shown.count} frames, the last the native game's`);
    }
    // Asked while a show waits on the worker (as a click on Prove it or
    // Play during Show me does), the bot answers in its turn.
    const meanwhile = await page.evaluate(async text => {
        const canvas = document.createElement("canvas");
        const shows = [window.bot.showMe(canvas, text, 0), window.bot.showMe(canvas, text, 0)];
        const proved = window.bot.prove(text, 0);
        let said = await proved.then(a => a.said, e => "refused: " + e.message);
        window.bot.stopShowing();
        await Promise.all(shows).catch(e => { said += "; a show refused: " + e.message; });
        return said;
    }, examplePack);
    check(meanwhile === after.said, "a level proved while it is being shown: " + meanwhile);
    await context.close();

    // Play: the real game in its frame over the page, on a clock the test
    // moves, the bot's way given as key presses between its frames: the
    // level ends done, and Escape brings the page back.
    const clocked = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const play = await clocked.newPage();
    watch(play, problems);
    await play.clock.install();
    await play.goto(url);
    await play.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await bot(play);
    const way = await prove(play, examplePack, 0);
    await play.clock.pauseAt(Date.now() + 3600e3);
    const played = play.evaluate(text => window.bot.play(text, 0, null), examplePack);
    let frame = await gameFrame(play);
    let { state, overshot } = await playTheWay(play, frame, way.script);
    check(overshot === 0, `the keys came between the frames they were for (${overshot} late)`);
    check(state.gameState === "STATE_LEVEL_DONE", "the bot's way ends the level in the real game: " + state.gameState);
    await play.keyboard.press("Escape");
    const states = await played;
    check(states.join() === "STATE_PLAYING,STATE_LEVEL_DONE" && !(await play.$("#play-frame")),
          "Escape brings the page back from the game, which went from play to the level's end: " + states.join());
    console.log(`prove test: Play: the bot's way ended the level in the real game at frame ${state.frame}`);

    // Play from here: the start on the cell asked for, where the game sets
    // up a pack written so; the pack handed over is left as it was.
    const cell = { column: 0, row: 2 };
    const rows = examplePack.split("\n");
    const grid = rows.indexOf("grid:") + 1;
    rows[grid] = rows[grid].replace("P", ".");
    rows[grid + cell.row] = rows[grid + cell.row].slice(0, cell.column) + "P" + rows[grid + cell.row].slice(cell.column + 1);
    fs.writeFileSync(path.join(scratch, "moved.txt"), rows.join("\n"));
    const setUp = native("quenzar-headless", ["--dir", data, "--levels", "moved.txt"],
                         `activate 1\nstart 0\ndump ${path.join(scratch, "moved.json")}\n`);
    const from = play.evaluate(text => {
        const handed = text;
        return window.bot.play(handed, 0, { column: 0, row: 2 }).then(() => handed === text);
    }, examplePack);
    frame = await gameFrame(play);
    state = await untilPlaying(play, frame);
    if (check(setUp.status === 0, "the moved pack sets up headless: " + setUp.stderr)) {
        const want = JSON.parse(fs.readFileSync(path.join(scratch, "moved.json"), "utf8"));
        check(JSON.stringify(state.players) === JSON.stringify(want.players) &&
              JSON.stringify(state.monsters) === JSON.stringify(want.monsters),
              `Play from here starts the player where the game puts him on that cell: ${JSON.stringify(state.players)}, ` +
              `${JSON.stringify(want.players)}`);
    }
    await play.click("#play-back");
    check(await from, "the pack handed to Play from here is unchanged");
    const wall = await play.evaluate(text => window.bot.play(text, 0, { column: 1, row: 1 }).then(
        () => "played", e => e.message), examplePack);
    check(/level 1 cannot start on column 2, row 2: the cell is no free floor/.test(wall) && !(await play.$("#play-frame")),
          "a start on a wall is refused in words, and nothing is played: " + wall);
    await clocked.close();

    // The editor's buttons, on a clock the test moves: Prove it on the
    // example pack, a monster walled in and its reason, undone back to
    // winnable, Show me in the editor's canvas, then Play to the level's end
    // by the bot's way and Escape back to the editor, its pack as it was.
    const desk = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const ed = await editorWith(desk, examplePack, true);
    const imported = await ed.evaluate(() => quenzarEditor.packText());
    const click = selector => ed.click(selector);
    const first = nativeCheck(examplePack)[0].replace(/^level 1: /, "");
    check(await proveByButton(ed, click) === first, "Prove it says what quenzar-levels check says: " + first);
    const canvas = await ed.locator("#ed-canvas").boundingBox();
    await ed.click('#ed-palette button[data-cell="%"]');
    for (const column of [6, 8])
        await ed.mouse.click(canvas.x + (column + 0.5) * canvas.width / 15, canvas.y + 4.5 * canvas.height / 11);
    const walledText = await ed.evaluate(() => quenzarEditor.packText());
    const walledWords = nativeCheck(walledText)[0].replace(/^level 1: /, "");
    const saidWalled = await proveByButton(ed, click);
    check(/^not winnable: .*monster/.test(saidWalled) && saidWalled === walledWords,
          `the walled-in monster is the reason, as the native check says: "${saidWalled}", "${walledWords}"`);
    await ed.focus("#ed-canvas");
    await ed.keyboard.press("Control+z");
    await ed.keyboard.press("Control+z");
    const before = await ed.evaluate(() => quenzarEditor.packText());
    check(before === imported, "two undos bring the pack back");
    check(await proveByButton(ed, click) === first, "undone, the level is winnable again");
    await ed.clock.pauseAt(Date.now() + 3600e3);
    await ed.click("#ed-show");
    let shownFrames = 0;
    for (let i = 0; i < 400 && shownFrames < 20; i++) {
        await ed.clock.runFor(60);
        shownFrames = await ed.evaluate(() => +(document.getElementById("ed-canvas").dataset.shownFrames || 0));
    }
    check(shownFrames >= 20, "Show me plays the way in the editor's canvas: " + shownFrames + " frames");
    const edWay = await prove(ed, before, 0);
    await ed.click("#ed-play");
    const edPlayed = await playTheWay(ed, await gameFrame(ed), edWay.script);
    check(edPlayed.state.gameState === "STATE_LEVEL_DONE" && edPlayed.overshot === 0,
          `Play from the editor reaches the level's end by the bot's way: ${edPlayed.state.gameState}, ${edPlayed.overshot} late`);
    await ed.keyboard.press("Escape");
    await ed.waitForFunction(() => !document.getElementById("play-frame"));
    check(await ed.evaluate(() => !document.getElementById("editor").hidden && quenzarEditor.packText()) === before,
          "back in the editor after Escape, the pack as it was");
    console.log(`prove test: the editor's Prove it, Show me (${shownFrames} frames) and Play to the level's end`);
    await desk.close();

    // A phone: Prove it and Play by taps, a bomb laid by a tap on the game's
    // own controls, and back by a tap.
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                             deviceScaleFactor: 3 });
    const ph = await editorWith(phone, examplePack, false);
    const onPhone = await ph.evaluate(() => quenzarEditor.packText());
    const tap = selector => ph.tap(selector);
    check(await proveByButton(ph, tap) === first, "a tap on Prove it proves the level");
    await ph.tap("#ed-play");
    await ph.waitForSelector("#play-frame");
    const controls = ph.frameLocator("#play-frame");
    const phFrame = await (await ph.$("#play-frame")).contentFrame();
    await phFrame.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_PLAYING",
                                  null, { timeout: 15000 });
    await controls.locator("#bomb").tap();
    await phFrame.waitForFunction(() => window.quenzarState().bombs.length === 1, null, { timeout: 5000 });
    await ph.tap("#play-back");
    await ph.waitForFunction(() => !document.getElementById("play-frame"));
    check(await ph.evaluate(() => quenzarEditor.packText()) === onPhone, "back by a tap, the pack as it was");
    console.log("prove test: on a phone, Prove it, Play and a bomb by taps, and back");
    await phone.close();

    // Offline after one visit: the worker and its program come from the cache.
    const profile = await launchProfile(path.join(scratch, "profile"), { viewport: { width: 1024, height: 768 } });
    const visit = profile.pages()[0] || await profile.newPage();
    watch(visit, problems);
    await visit.goto(url);
    await visit.evaluate(async () => { await navigator.serviceWorker.ready; });
    await profile.setOffline(true);
    await visit.reload();
    await visit.waitForFunction(() => window.quenzarState && window.quenzarState().gameState === "STATE_TITLE");
    await bot(visit);
    const offline = await prove(visit, examplePack, 0);
    check(offline.said === after.said, "the bot offline after one visit: " + offline.said);
    // The editor never opened on that visit: its files and its bot's come from the cache too.
    await visit.evaluate(() => { location.hash = "#edit"; });
    await visit.waitForFunction(() => window.quenzarEditor && !document.getElementById("editor").hidden &&
                                document.querySelector("#ed-palette button"), null, { timeout: 15000 });
    await visit.evaluate(text => quenzarEditor.importText(text, "pack.txt"), examplePack);
    check(await proveByButton(visit, s => visit.click(s)) === first, "the editor's Prove it offline after one visit");
    await profile.setOffline(false);
    await profile.close();
} catch (e) {
    check(false, e.stack || String(e));
} finally {
    await browser.close();
    server.kill();
}
// This server has no shared table: the editor asks for one, and shows no Publish.
for (const p of problems.filter(p => !/\/api\/v1\/boards\/main|status of 404/.test(p)))
    check(false, p);
process.exit(failures() ? 1 : 0);
