// The browser build played in Debian's headless Chromium: the title, the
// menus by keys and by mouse, a game with a walk and a bomb, a name saved
// and found again after a reload, F12. At each stop the game is held still
// (the page loses focus), and the canvas on the screen, the page's state
// and every frame shown so far must be what quenzar-headless gives for the
// page's own recording of its input. Nothing may reach the console as an
// error, and every file the page asks for must be there.
//
//   node web_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH
import fs from "node:fs";
import path from "node:path";
import { checker, launch, serve, watch, driver, replayStops } from "./lib.mjs";

if (process.argv.length !== 5) {
    console.error("usage: node web_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch] = process.argv.slice(2).map(p => path.resolve(p));
const SOUNDS = ["tada", "blast", "kill", "win", "music", "pickup", "mdeat"];
// A sound's samples, as 16-bit numbers, summed up: its length and a hash.
function soundSum(samples) {
    let hash = 2166136261;
    for (let i = 0; i < samples.length; i++)
        hash = Math.imul(hash ^ (Math.round(samples[i] * 32768) & 0xffff), 16777619) >>> 0;
    return { length: samples.length, hash };
}
const SCALE = 2;  // the page's whole-number scale in a 1400 x 1100 view
const { check, failures } = checker("web test");

// ---- the page --------------------------------------------------------------------

const browser = await launch();
if (!browser) {
    console.log("web test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve(webBuild);
const context = await browser.newContext({ viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 });
const page = await context.newPage();
await page.addInitScript(`window.soundSum = ${soundSum.toString()};`);
const problems = [];
watch(page, problems);
const stops = [];
const { state, until, inState, frames, press, canvasBox, gamePoint } = driver(page, stops);
const stop = name => driver(page, stops).stop(name, SCALE);

let loadMs = 0, playFrames = 0, playFrameMs = 0, playPeriod = 0;
try {
    const loadStart = Date.now();
    await page.goto(url + "?record");
    await inState("STATE_TITLE");
    loadMs = Date.now() - loadStart;
    check(loadMs < 5000, "the title showed " + loadMs + " ms after the load began");

    // The page: one visible canvas at a whole multiple, sharp, no outline.
    const look = await page.evaluate(() => {
        const visible = [...document.querySelectorAll("canvas")].filter(c => c.getClientRects().length > 0);
        const c = document.getElementById("canvas"), s = getComputedStyle(c), r = c.getBoundingClientRect();
        return { count: visible.length, width: r.width, height: r.height, rendering: s.imageRendering,
                 transform: s.transform, outline: s.outlineStyle };
    });
    check(look.count === 1, "one visible canvas, not " + look.count);
    check(look.width === 640 * SCALE && look.height === 480 * SCALE, `the canvas at ${look.width} x ${look.height} CSS pixels`);
    check(look.rendering === "pixelated" && look.transform === "none", "nearest-neighbour and no transform: " + JSON.stringify(look));

    // Sound: the seven voices made, silent until the first key press.
    const audio = () => page.evaluate(() => {
        const a = Module.quenzarAudio;
        return { context: a.context && a.context.state, voices: a.buffers.filter(b => b).length,
                 looping: a.sources.filter(s => s && s.loop).length };
    });
    const silent = await audio();
    check(silent.context === null && silent.voices === 7, "seven voices and no sound before a key: " + JSON.stringify(silent));

    await stop("title");
    await press("Space");
    await inState("STATE_MAIN_MENU");
    await until("Module.quenzarAudio.context && Module.quenzarAudio.context.state === 'running'", "the sound to start with the first key");
    await frames(2);
    await stop("main-menu");

    // Options by keys: down to Options, in, Speed to Medium, back out by Return.
    await press("ArrowDown", "ArrowDown", "ArrowDown", "Enter");
    await inState("STATE_OPTIONS");
    await press("ArrowDown", "ArrowDown", "Enter");
    await frames(1);
    await stop("options");
    await press("ArrowDown", "Enter");
    await inState("STATE_MAIN_MENU");

    // The table by the mouse: onto "Hi scores", a click, then the focus ring.
    const hi = await gamePoint(300, 208);
    await page.mouse.move(hi.x, hi.y);
    await until("window.quenzarState().menu.mainSel === 1", "the pointer to light Hi scores");
    await page.mouse.click(hi.x, hi.y);
    await inState("STATE_HISCORES");
    const outline = await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).outlineStyle);
    check(outline === "none", "no outline on the canvas after a click: " + outline);
    await frames(1);
    await stop("hiscores");
    await press("Space");
    await inState("STATE_MAIN_MENU");

    // A game: up to Play, in, a walk and a bomb.
    await press("ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "Enter");
    await until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
    if ((await state()).gameState === "STATE_START_MENU")
        await press("Enter");
    await inState("STATE_PLAYING");
    check(await page.evaluate(() => window.quenzarGameBegunAt()) === 1, "the page can tell a new game from level 1");
    const music = await audio();
    check(music.looping === 1, "the music loops in play: " + JSON.stringify(music));

    // Every sound the page made is the desktop's, sample for sample, and
    // the music playing is the whole tune.
    await until("Module.quenzarAudio.buffers[4] && Module.quenzarAudio.buffers[4].length > 1", "the music to arrive", 10000);
    const made = await page.evaluate(() => Module.quenzarAudio.buffers.map(b => b && soundSum(b.getChannelData(0))));
    SOUNDS.forEach((name, i) => {
        const wav = fs.readFileSync(path.join(nativeBuild, "data", name + ".wav"));
        const pcm = new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length));
        const want = soundSum(Float32Array.from(pcm, v => v / 32768));
        check(made[i] && made[i].length === want.length && made[i].hash === want.hash,
              `${name}: the page's samples are the desktop's: ${JSON.stringify(made[i])} against ${JSON.stringify(want)}`);
    });
    const playing = await page.evaluate(() => Module.quenzarAudio.sources.filter(s => s && s.loop).map(s => s.buffer.length));
    check(playing.length === 1 && playing[0] === made[4].length, "the music playing is the whole tune: " + JSON.stringify(playing));
    const before = (await state()).players[0];
    await page.keyboard.down("ArrowRight");
    await page.waitForTimeout(400);
    await page.keyboard.up("ArrowRight");
    await frames(2);
    const walked = (await state()).players[0];
    check(walked && walked.x > before.x, `the player walked right: ${before.x} to ${walked && walked.x}`);
    await press("Space");
    await until("window.quenzarState().bombsOnMap === 1", "the bomb");
    await frames(3);
    await stop("bomb");

    // A key held when the page loses focus is let go.
    await page.keyboard.down("ArrowDown");
    await frames(2);
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    const pausedLine = () => page.evaluate(() => {
        const p = document.getElementById("paused");
        return p.hidden ? "" : p.textContent;
    });
    check(await pausedLine() === "Paused: click or press a key to go on", "the page says it is paused when it loses focus");
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    check(await pausedLine() === "", "the paused line goes when the page has focus again");
    await frames(3);
    const a = (await state()).players[0];
    await frames(4);
    const b = (await state()).players[0];
    check(a && b && a.y === b.y, "a held key stops holding when the page loses focus");
    await page.keyboard.up("ArrowDown");

    // The lives given up, game over, a name saved.
    for (let life = 0; life < 8; life++) {
        const s = await state();
        if (s.gameState === "STATE_PLAYING") await press("Escape");
        else if (s.gameState === "STATE_LIFE_LOST") await press("Space");
        else break;
        await frames(2);
    }
    await inState("STATE_GAME_OVER");
    await stop("game-over");
    await press("Space");
    await inState("STATE_ENTER_NAME");
    await press("KeyW", "KeyE", "KeyB");
    await frames(1);
    await stop("enter-name");
    await press("Enter");
    await inState("STATE_HISCORES");
    await stop("saved");
    await page.waitForTimeout(1000);

    // A second after the Enter the name is kept: a reload finds it.
    await page.reload();
    await inState("STATE_TITLE");
    const table = (await state()).hiscores.map(e => e.name.trim());
    check(table.includes("WEB"), "the name is in the table after a reload: " + JSON.stringify(table));
    // So is the speed chosen before it; put back to Low for what follows.
    check((await state()).settings.speed === 1, "the speed chosen is kept over a reload");
    // The page's recording carries what it kept, and replays from that alone.
    await stop("kept");
    const kept = stops[stops.length - 1].recording;
    check(/^settings speed=medium$/m.test(kept) && /^table [0-9a-f]+$/m.test(kept),
          "the recording after a reload carries the kept speed and table: " + kept.split("\n").slice(0, 4).join(" | "));
    await press("Space");
    await inState("STATE_MAIN_MENU");
    await press("ArrowDown", "ArrowDown", "ArrowDown", "Enter");
    await inState("STATE_OPTIONS");
    await press("ArrowDown", "ArrowDown", "Enter", "Enter", "ArrowDown", "Enter");
    await inState("STATE_MAIN_MENU");
    check((await state()).settings.speed === 0, "the speed back to Low");

    // A gamepad in the standard layout, on a page without the recording
    // (whose frame hashes would count in a frame's cost).
    await page.goto(url);
    await inState("STATE_TITLE");
    await page.evaluate(() => {
        const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0],
                      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
        window.testPad = pad;
        navigator.getGamepads = () => [pad, null, null, null];
    });
    const padButton = async (b, down = true) => {
        await page.evaluate(([b, down]) => {
            window.testPad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 };
            window.testPad.timestamp++;
        }, [b, down]);
        await frames(1);
    };
    const padTap = async b => { await padButton(b); await padButton(b, false); };
    const padStick = (x, y) => page.evaluate(([x, y]) => { window.testPad.axes[0] = x; window.testPad.axes[1] = y; }, [x, y]);
    await padTap(0);  // south: Space in the menus
    await inState("STATE_MAIN_MENU");
    await padTap(13);  // d-pad down
    check((await state()).menu.mainSel === 1, "the d-pad moves the menu's selection");
    await padTap(12);
    await padTap(0);
    await until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start by the pad");
    if ((await state()).gameState === "STATE_START_MENU")
        await padTap(0);
    await inState("STATE_PLAYING");
    const clock = () => page.evaluate(() => [window.quenzarState().frame, performance.now()]);
    const cost0 = await page.evaluate(() => window.quenzarFrameCost());
    const [frame0, time0] = await clock();
    const start = (await state()).players[0];
    await padStick(0.9, 0);  // the stick leans right
    await frames(6);
    await padStick(0.2, 0);  // inside the dead zone
    await frames(2);
    const leaned = (await state()).players[0];
    await frames(4);
    const rested = (await state()).players[0];
    check(leaned.x > start.x && rested.x === leaned.x, `the stick walks and its dead zone rests: ${start.x}, ${leaned.x}, ${rested.x}`);
    for (const key of ["ArrowDown", "ArrowLeft", "ArrowUp", "ArrowRight"]) {
        await page.keyboard.down(key);
        await page.waitForTimeout(500);
        await page.keyboard.up(key);
    }
    const cost1 = await page.evaluate(() => window.quenzarFrameCost());
    // A frame falls due 61 ms after the last at the normal speed, as on the
    // desktop, not at the next refresh of the screen (66.7 ms at 60 Hz).
    const [frame1, time1] = await clock();
    playPeriod = (time1 - time0) / (frame1 - frame0);
    check(playPeriod > 60 && playPeriod < 64, `a frame of play every ${playPeriod.toFixed(1)} ms`);
    playFrames = cost1.frames - cost0.frames;
    playFrameMs = (cost1.ms - cost0.ms) / playFrames;
    await padTap(9);  // Start: F3
    await inState("STATE_PAUSED");
    await padTap(9);
    await inState("STATE_PLAYING");

    // The browser's own action is cancelled for the game's keys (F3 would
    // open the find bar, F12 the developer tools), not for F11.
    const keyPrevented = code => page.evaluate(code => {
        const down = new KeyboardEvent("keydown", { code, key: code, bubbles: true, cancelable: true });
        window.dispatchEvent(down);
        window.dispatchEvent(new KeyboardEvent("keyup", { code, key: code, bubbles: true, cancelable: true }));
        return down.defaultPrevented;
    }, code);
    check(await keyPrevented("F3"), "F3's default action is cancelled");
    await inState("STATE_PAUSED");
    check(await keyPrevented("F3"), "F3's default action is cancelled again");
    await inState("STATE_PLAYING");
    check(!(await keyPrevented("F11")), "F11 stays the browser's");

    // F12 ends the game and the page says so.
    check(await keyPrevented("F12"), "F12's default action is cancelled");
    await until("document.body.innerText.includes('ended')", "the page to say the game has ended");
    check(await page.evaluate(() => !document.getElementById("canvas").checkVisibility()), "no dead canvas after the end");
} catch (e) {
    check(false, e.message);
}

// A gamepad alone, in a page of its own: from the title into a game, each
// life given up, a name typed with the d-pad and saved by Start, and back
// to the menu. No key is pressed.
async function padAlone() {
    const padContext = await browser.newContext({ viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 });
    const padPage = await padContext.newPage();
    watch(padPage, problems);
    await padPage.addInitScript(() => {
        const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0],
                      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
        navigator.getGamepads = () => [pad, null, null, null];
        window.testPad = pad;
    });
    const d = driver(padPage, stops);
    const BUTTONS = { A: 0, X: 2, BACK: 8, START: 9, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15 };
    const push = async name => {
        for (const down of [true, false]) {
            await padPage.evaluate(([b, down]) => {
                window.testPad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 };
            }, [BUTTONS[name], down]);
            await d.frames(2);
        }
    };
    await padPage.goto(url + "?record");
    await d.inState("STATE_TITLE");
    await push("A");
    await d.inState("STATE_MAIN_MENU");
    await push("A");
    await d.inState("STATE_PLAYING");
    const now = "window.quenzarState().gameState";
    for (let life = 0; life < 8; life++) {
        const s = (await d.state()).gameState;
        if (s === "STATE_PLAYING") {
            await push("BACK");
            await d.until(`['STATE_LIFE_LOST', 'STATE_GAME_OVER'].includes(${now})`, "the life given up", 10000);
        } else if (s === "STATE_LIFE_LOST") {
            await push("A");
            await d.until(`['STATE_PLAYING', 'STATE_GAME_OVER'].includes(${now})`, "the next life");
        } else {
            break;
        }
    }
    await d.inState("STATE_GAME_OVER", 10000);
    await push("A");
    await d.inState("STATE_ENTER_NAME");
    for (const b of ["UP", "UP", "A", "UP", "DOWN", "UP", "UP", "UP"])
        await push(b);
    await d.stop("pad-name");
    const row = (await d.state()).hiscores[(await d.state()).hiscoreRow].name.trim();
    check(row === "BC", `the pad's name as it is typed: "${row}"`);
    await push("START");
    await d.inState("STATE_HISCORES");
    const table = (await d.state()).hiscores.map(e => e.name.trim());
    check(table.includes("BC"), `the pad's name saved: ${JSON.stringify(table)}`);
    await push("A");
    await d.inState("STATE_MAIN_MENU");
    await d.stop("pad-menu");
    // The bomb moved to X in Redefine keys: X confirms from then on, A not.
    for (const b of ["DOWN", "DOWN", "A"])
        await push(b);
    await d.inState("STATE_REDEFINE_KEYS");
    for (const b of ["DOWN", "DOWN", "DOWN", "DOWN", "A", "UP", "X", "DOWN", "A"])
        await push(b);
    check((await d.state()).gameState === "STATE_REDEFINE_KEYS", "A is no longer the pad's bomb");
    await push("X");
    await d.inState("STATE_MAIN_MENU");
    await padContext.close();
}
try {
    await padAlone();
} catch (e) {
    check(false, "a pad alone: " + e.message);
}
await page.waitForTimeout(200);
await browser.close();
server.kill();
for (const p of problems)
    check(false, p);

replayStops(stops, nativeBuild, scratch, check, "web test");

console.log(`web test: ${stops.length} stops; the title ${loadMs} ms after the load began; ` +
            `${playFrames} frames of play, one every ${playPeriod.toFixed(1)} ms, ` +
            `at ${playFrameMs.toFixed(3)} ms each for the pass that shows one`);
if (failures()) {
    console.error(`web test: ${failures()} failed`);
    process.exit(1);
}
console.log("web test: passed");
