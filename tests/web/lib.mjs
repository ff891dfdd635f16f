// What the browser tests share: Chromium and the server, the page's
// helpers, pictures, and each stop played again by quenzar-headless.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

const here = path.dirname(new URL(import.meta.url).pathname);

// One test's failures, each said on standard error as it happens.
export function checker(label) {
    let failures = 0;
    const check = (ok, what) => {
        if (!ok) {
            failures++;
            console.error(label + ": FAILED: " + what);
        }
        return ok;
    };
    return { check, failures: () => failures };
}

export function chromiumPath() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;
    for (const name of ["chromium", "chromium-browser"]) {
        const found = spawnSync("sh", ["-c", "command -v " + name], { encoding: "utf8" });
        if (found.status === 0)
            return found.stdout.trim();
    }
    return null;
}

export function serve(folder) {
    return new Promise((resolve, reject) => {
        const server = spawn("python3", [path.join(here, "../../web/serve.py"), folder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
        // However the test ends: a server left behind holds the test's
        // output open, and the test then waits out its whole time limit.
        process.on("exit", () => server.kill());
        server.stdout.setEncoding("utf8");
        server.stdout.on("data", text => {
            const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
            if (m)
                resolve({ server, url: m[0] });
        });
        server.on("exit", code => reject(new Error("the server ended with " + code)));
    });
}

// quenzar-server of the native build serving the page's folder beside its
// table, on a free port and a database in `db`; a test's games and reads
// come faster than a player's, so its rate limits are out of the way
// unless `rates` gives them (such as ["--submit-rate", "1"]).
export function serveTable(folder, nativeBuild, db, rates = ["--submit-rate", "1000000", "--read-rate", "1000000"]) {
    return new Promise((resolve, reject) => {
        const server = spawn(path.join(nativeBuild, "quenzar-server"),
                             ["--listen", "127.0.0.1:0", "--db", "sqlite:" + db, "--workers", "2", "--site", folder,
                              ...rates],
                             { stdio: ["ignore", "pipe", "inherit"] });
        process.on("exit", () => server.kill());
        server.stdout.setEncoding("utf8");
        server.stdout.on("data", text => {
            const m = /serving on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
            if (m)
                resolve({ server, url: m[1] });
        });
        server.on("exit", code => reject(new Error("quenzar-server ended with " + code)));
    });
}

// ---- pictures ------------------------------------------------------------------

// RGB rows of a PNG as Chromium writes its screenshots: 8 bits, RGB or
// RGBA, not interlaced.
export function readPng(bytes) {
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

export function readPpm(file) {
    const bytes = fs.readFileSync(file);
    const header = bytes.toString("latin1", 0, 32).split(/\s+/);
    const width = +header[1], height = +header[2];
    return { width, height, rgb: bytes.subarray(bytes.length - width * height * 3) };
}

// How many screen pixels differ from the game's frame scaled up by `scale`.
export function differingPixels(screen, frame, scale) {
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


const ARGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--force-color-profile=srgb"];

export async function launch() {
    const file = chromiumPath();
    if (!file)
        return null;
    return chromium.launch({ executablePath: file, args: ARGS });
}

// A browser with a profile of its own in `folder`, as a user's is: pages
// of an incognito context cannot be installed.
export async function launchProfile(folder, options) {
    return chromium.launchPersistentContext(folder, { executablePath: chromiumPath(), args: ARGS, ...options });
}

// Every console error, page error, failed request and error status, as lines.
// The page asks its origin whether it keeps a shared table: a server of
// files alone answers that with a 404, and offline it fails; neither is a
// fault.
const asksForTable = url => /\/api\/v1\/boards\/main\?limit=1$/.test(url);
export function watch(page, problems) {
    page.on("console", m => {
        if (m.type() === "error" && !asksForTable((m.location() || {}).url || ""))
            problems.push("console error: " + m.text());
    });
    page.on("pageerror", e => problems.push("page error: " + e.message));
    page.on("requestfailed", r => {
        if (!asksForTable(r.url()))
            problems.push("request failed: " + r.url() + " " + (r.failure() || {}).errorText);
    });
    page.on("response", r => {
        if (r.status() >= 400 && !(r.status() === 404 && asksForTable(r.url())))
            problems.push(r.status() + " for " + r.url());
    });
}

// The game on a page: its state, waits on it, keys, game pixels and stops.
export function driver(page, stops) {
    const d = {};
    d.state = () => page.evaluate(() => window.quenzarState());
    d.until = (test, what, timeout = 5000) =>
        page.waitForFunction(test, null, { timeout, polling: 20 }).catch(() => { throw new Error("timed out waiting for " + what); });
    d.inState = (name, timeout) => d.until(`window.quenzarState && window.quenzarState().gameState === "${name}"`, name, timeout);
    d.frames = async n => {
        const start = (await d.state()).frame;
        await d.until(`window.quenzarState().frame >= ${start + n}`, n + " frames");
    };
    d.press = async (...keys) => {
        for (const k of keys) {
            await page.keyboard.press(k);
            await page.waitForTimeout(40);
        }
    };
    // From the title into a game by keys: Space, then Play, past the
    // start menu a game lost before leaves.
    d.playByKeys = async () => {
        await d.press("Space");
        await d.inState("STATE_MAIN_MENU");
        await d.press("Enter");
        await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
        if ((await d.state()).gameState === "STATE_START_MENU")
            await d.press("Enter");
        await d.inState("STATE_PLAYING");
    };
    d.box = selector => page.evaluate(selector => {
        const r = document.querySelector(selector).getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, selector);
    d.canvasBox = () => d.box("#canvas");
    // A game pixel's point on the page.
    d.gamePoint = async (x, y) => {
        const b = await d.canvasBox();
        return { x: b.x + (x + 0.5) * b.width / 640, y: b.y + (y + 0.5) * b.height / 480 };
    };
    // A stop: the page loses focus, so the game does no frame; the canvas,
    // the state and the recording are then taken together, and focus comes
    // back. `scale`: the device pixels a game pixel takes on the screen,
    // when a whole number.
    d.stop = async (name, scale) => {
        await page.evaluate(() => window.dispatchEvent(new Event("blur")));
        await d.until("window.quenzarState().windowActive === false", "the game to stop");
        await page.waitForTimeout(100);
        const box = await d.canvasBox();
        const shot = scale ? await page.screenshot({ clip: box }) : null;
        const taken = await page.evaluate(() => ({ state: window.quenzarState(), recording: window.quenzarRecording() }));
        stops.push({ name, shot, scale, ...taken });
        await page.evaluate(() => window.dispatchEvent(new Event("focus")));
        await d.until("window.quenzarState().windowActive === true", "the game to go on");
        return taken.state;
    };
    return d;
}

// ---- the editor's bot and the game in its frame over the editor ----------------------

// Prove it pressed by `press` (a click or a tap): what the editor then says.
export async function proveByButton(page, press) {
    await page.evaluate(() => { document.getElementById("ed-proof").textContent = ""; });
    await press("#ed-prove");
    await page.waitForFunction(() => document.getElementById("ed-cancel").hidden &&
                               /^(winnable|not winnable)/.test(document.getElementById("ed-proof").textContent),
                               null, { timeout: 20000 });
    return page.textContent("#ed-proof");
}

const KEYS = { 37: "ArrowLeft", 38: "ArrowUp", 39: "ArrowRight", 40: "ArrowDown", 32: "Space" };
// The bot's keys given by the keyboard.
export const keyboardInput = page => ({
    hold: code => page.keyboard.down(KEYS[code]),
    release: code => page.keyboard.up(KEYS[code]),
    press: code => page.keyboard.press(KEYS[code]),
});

// The bot's keys given by fingers on the game's touch controls in the frame
// `frameSelector` of `page`: a direction held is a finger held on its arrow
// while the others stay where they are, the bomb a tap.
export async function touchInput(page, frameSelector) {
    const controls = { 38: "0", 40: "1", 37: "2", 39: "3", 32: "4" };
    const cdp = await page.context().newCDPSession(page);
    const held = new Map();
    let nextId = 1;
    const point = async code => {
        const b = await page.frameLocator(frameSelector).locator(`[data-control="${controls[code]}"]`).boundingBox();
        return { x: b.x + b.width / 2, y: b.y + b.height / 2, id: nextId++ };
    };
    const touch = (type, extra) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...held.values(), ...extra] });
    return {
        hold: async code => {
            const p = await point(code);
            await touch("touchStart", [p]);
            held.set(code, p);
        },
        release: async code => {
            held.delete(code);
            await touch("touchEnd", []);
        },
        press: async code => {
            await touch("touchStart", [await point(code)]);
            await touch("touchEnd", []);
        },
    };
}
// The game's frame over `page` once its game answers, on the page's clock
// unless `wait` moves time otherwise.
export async function gameFrame(page, wait = () => page.clock.runFor(5)) {
    for (let i = 0; i < 2000; i++) {
        const f = page.frames().find(f => /\?play$/.test(f.url()));
        if (f && await f.evaluate(() => !!window.quenzarState && !!window.quenzarState()).catch(() => false))
            return f;
        await wait();
    }
    throw new Error("timed out waiting for the game's frame");
}
const gameState = f => f.evaluate(() => window.quenzarState());
export async function untilPlaying(page, f) {
    for (let i = 0; i < 2000; i++) {
        const s = await gameState(f);
        if (s.gameState === "STATE_PLAYING")
            return s;
        await page.clock.runFor(4);
    }
    throw new Error("timed out waiting for the level to start");
}
// The bot's way (its script past "activate 1" and "start N") given to the
// game in the frame as keys, each between the frames it is for, the page's
// clock moved a frame at a time: the game's state after it, and how many
// frames went by before their keys came. `input`: how the keys are given
// (the keyboard unless said); `midway`, when given, is called once half the
// way's frames have gone by.
export async function playTheWay(page, f, script, { input = keyboardInput(page), midway } = {}) {
    let state = await untilPlaying(page, f);
    let at = state.frame, overshot = 0;
    const half = at + [...script.matchAll(/^frames (\d+)$/gm)].reduce((n, m) => n + +m[1], 0) / 2;
    for (const line of script.trim().split("\n").slice(2)) {
        if (midway && at >= half) {
            await midway();
            midway = null;
        }
        const [word, arg] = line.split(" ");
        if (word === "hold")
            await input.hold(arg);
        else if (word === "release")
            await input.release(arg);
        else if (word === "key")
            await input.press(arg);
        else if (word === "frames") {
            at += +arg;
            while ((state = await gameState(f)).frame < at)
                await page.clock.runFor(16);
            overshot += state.frame > at;
        }
    }
    for (let i = 0; i < 10; i++)
        await page.clock.runFor(16);
    return { state: await gameState(f), overshot };
}

// Each stop's recording played by quenzar-headless: the same frames, the
// same state, and, where the scale is whole, the same picture on the screen.
export function replayStops(stops, nativeBuild, scratch, check, label) {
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
        if (s.scale) {
            const differ = differingPixels(readPng(s.shot), readPpm(path.join(dir, s.name + ".ppm")), s.scale);
            check(differ === 0, `${s.name}: the canvas on the screen is the headless frame at ${s.scale}x (${differ} pixels differ)`);
        }
        console.log(`${label}: ${s.name}: ${shown.length} frames, ${s.state.gameState}, the same headless`);
    }
}
