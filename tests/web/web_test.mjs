// The browser build played in Debian's headless Chromium: the title, the
// menus by keys and by mouse, a game with a walk and a bomb, a name saved
// and found again after a reload, F12. At each stop the game is held still
// (the page loses focus), and the canvas on the screen, the page's state
// and every frame shown so far must be what quenzar-headless gives for the
// page's own recording of its input. Nothing may reach the console as an
// error, and every file the page asks for must be there.
//
//   node web_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH
import { spawn, spawnSync, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

if (process.argv.length !== 5) {
    console.error("usage: node web_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch] = process.argv.slice(2).map(p => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const SCALE = 2;  // the page's whole-number scale in a 1400 x 1100 view

let failures = 0;
function check(ok, what) {
    if (!ok) {
        failures++;
        console.error("web test: FAILED: " + what);
    }
    return ok;
}

function chromiumPath() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;
    for (const name of ["chromium", "chromium-browser"]) {
        const found = spawnSync("sh", ["-c", "command -v " + name], { encoding: "utf8" });
        if (found.status === 0)
            return found.stdout.trim();
    }
    return null;
}

function serve() {
    return new Promise((resolve, reject) => {
        const server = spawn("python3", [path.join(here, "../../web/serve.py"), webBuild, "0"], { stdio: ["ignore", "pipe", "inherit"] });
        server.stdout.setEncoding("utf8");
        server.stdout.on("data", text => {
            const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
            if (m)
                resolve({ server, url: m[0] });
        });
        server.on("exit", code => reject(new Error("the server ended with " + code)));
    });
}

// ---- pictures ------------------------------------------------------------------

// RGB rows of a PNG as Chromium writes its screenshots: 8 bits, RGB or
// RGBA, not interlaced.
function readPng(bytes) {
    let pos = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (pos < bytes.length) {
        const length = bytes.readUInt32BE(pos);
        const type = bytes.toString("latin1", pos + 4, pos + 8);
        const body = bytes.subarray(pos + 8, pos + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6))
                throw new Error("a PNG of a kind this test does not read");
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            data.push(body);
        }
        pos += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const out = Buffer.alloc(width * height * 3);
    let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            row[i] = v & 255;
        }
        for (let x = 0; x < width; x++)
            for (let k = 0; k < 3; k++)
                out[(y * width + x) * 3 + k] = row[x * channels + k];
        [prev, row] = [row, prev];
    }
    return { width, height, rgb: out };
}

function readPpm(file) {
    const bytes = fs.readFileSync(file);
    const header = bytes.toString("latin1", 0, 32).split(/\s+/);
    const width = +header[1], height = +header[2];
    return { width, height, rgb: bytes.subarray(bytes.length - width * height * 3) };
}

// How many screen pixels differ from the game's frame scaled up by `scale`.
function differingPixels(screen, frame, scale) {
    if (screen.width !== frame.width * scale || screen.height !== frame.height * scale)
        return screen.width * screen.height;
    let differ = 0;
    for (let y = 0; y < screen.height; y++) {
        for (let x = 0; x < screen.width; x++) {
            const s = (y * screen.width + x) * 3;
            const f = ((y / scale | 0) * frame.width + (x / scale | 0)) * 3;
            if (screen.rgb[s] !== frame.rgb[f] || screen.rgb[s + 1] !== frame.rgb[f + 1] || screen.rgb[s + 2] !== frame.rgb[f + 2])
                differ++;
        }
    }
    return differ;
}

// ---- the page --------------------------------------------------------------------

const chromiumFile = chromiumPath();
if (!chromiumFile) {
    console.log("web test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve();
const browser = await chromium.launch({
    executablePath: chromiumFile,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--force-color-profile=srgb"],
});
const context = await browser.newContext({ viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1 });
const page = await context.newPage();
const problems = [];
page.on("console", m => { if (m.type() === "error") problems.push("console error: " + m.text()); });
page.on("pageerror", e => problems.push("page error: " + e.message));
page.on("requestfailed", r => problems.push("request failed: " + r.url()));
page.on("response", r => { if (r.status() >= 400) problems.push(r.status() + " for " + r.url()); });

const state = () => page.evaluate(() => window.quenzarState());
const until = (test, what, timeout = 5000) =>
    page.waitForFunction(test, null, { timeout, polling: 20 }).catch(() => { throw new Error("timed out waiting for " + what); });
const inState = name => until(`window.quenzarState && window.quenzarState().gameState === "${name}"`, name);
const frames = async n => {
    const start = (await state()).frame;
    await until(`window.quenzarState().frame >= ${start + n}`, n + " frames");
};
const press = async (...keys) => {
    for (const k of keys) {
        await page.keyboard.press(k);
        await page.waitForTimeout(40);
    }
};
// A game pixel's point on the page.
const canvasBox = () => page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
});
const gamePoint = async (x, y) => {
    const b = await canvasBox();
    return { x: b.x + (x + 0.5) * b.width / 640, y: b.y + (y + 0.5) * b.height / 480 };
};

// A stop: the page loses focus, so the game does no frame; the canvas, the
// state and the recording are then taken together, and focus comes back.
const stops = [];
async function stop(name) {
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    await until("window.quenzarState().windowActive === false", "the game to stop");
    await page.waitForTimeout(100);
    const box = await canvasBox();
    const shot = await page.screenshot({ clip: box });
    const taken = await page.evaluate(() => ({ state: window.quenzarState(), recording: window.quenzarRecording() }));
    stops.push({ name, shot, ...taken });
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await until("window.quenzarState().windowActive === true", "the game to go on");
    return taken.state;
}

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

    // Options by keys: down to Options, in, Music, back out by Return.
    await press("ArrowDown", "ArrowDown", "ArrowDown", "Enter");
    await inState("STATE_OPTIONS");
    await press("ArrowDown");
    await frames(1);
    await stop("options");
    await press("ArrowDown", "ArrowDown", "Enter");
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
    const music = await audio();
    check(music.looping === 1, "the music loops in play: " + JSON.stringify(music));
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
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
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
await page.waitForTimeout(200);
await browser.close();
server.kill();
for (const p of problems)
    check(false, p);

// ---- each stop against quenzar-headless ----------------------------------------------

const dir = path.join(scratch, "data");
fs.mkdirSync(dir, { recursive: true });
for (const f of fs.readdirSync(path.join(nativeBuild, "data")))
    fs.copyFileSync(path.join(nativeBuild, "data", f), path.join(dir, f));
const withoutClock = s => JSON.stringify({ ...s, timeMs: 0 });
for (const s of stops) {
    const script = path.join(scratch, s.name + ".txt");
    fs.writeFileSync(script, s.recording + `dump ${s.name}.json\nshot ${s.name}.ppm\n`);
    fs.rmSync(path.join(dir, "hiscores.dat"), { force: true });
    const hashes = path.join(scratch, s.name + ".hashes");
    const run = spawnSync(path.join(nativeBuild, "quenzar-headless"), ["--dir", dir, "--script", script, "--frame-hashes", hashes],
                          { cwd: dir, encoding: "utf8" });
    if (!check(run.status === 0, `${s.name}: the recording replays (status ${run.status}: ${run.error || run.stderr.trim()})`))
        continue;
    const shown = [...s.recording.matchAll(/^# shown ([0-9a-f]{16})$/gm)].map(m => m[1]);
    const again = fs.readFileSync(hashes, "utf8").trim().split("\n").map(l => l.split(" ")[1]);
    check(shown.length > 0 && shown.join() === again.join(),
          `${s.name}: the ${shown.length} frames the page showed come again headless (${again.length})`);
    const dumped = JSON.parse(fs.readFileSync(path.join(dir, s.name + ".json"), "utf8"));
    check(withoutClock(dumped) === withoutClock(s.state), `${s.name}: the page's state is the headless dump`);
    const differ = differingPixels(readPng(s.shot), readPpm(path.join(dir, s.name + ".ppm")), SCALE);
    check(differ === 0, `${s.name}: the canvas on the screen is the headless frame at ${SCALE}x (${differ} pixels differ)`);
    console.log(`web test: ${s.name}: ${shown.length} frames, ${s.state.gameState}, the same headless`);
}

console.log(`web test: ${stops.length} stops; the title ${loadMs} ms after the load began; ` +
            `${playFrames} frames of play, one every ${playPeriod.toFixed(1)} ms, ` +
            `at ${playFrameMs.toFixed(3)} ms each for the pass that shows one`);
if (failures) {
    console.error(`web test: ${failures} failed`);
    process.exit(1);
}
console.log("web test: passed");
