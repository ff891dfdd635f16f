// The page on a phone, in portrait and in landscape: the whole picture on
// the screen with nothing to scroll, the touch controls beside or under it
// from the start, a line that says what to tap, the menus by taps, a game
// walked by the pad with a bomb laid by a second finger, a pause, a life
// given up only at a second tap, screens that wait going on at a tap, a
// name typed on the phone's keyboard, finished by Done or the keyboard's
// Enter and found after a reload. At each stop the page's recording played by
// quenzar-headless gives the same frames and state. Then the controls on a
// desktop: hidden, shown after a touch, hidden after a key.
//
//   node phone_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]
// SHOTS: a folder for a picture of each layout.
import fs from "node:fs";
import path from "node:path";
import { checker, launch, serve, watch, driver, replayStops } from "./lib.mjs";

if (process.argv.length !== 5 && process.argv.length !== 6) {
    console.error("usage: node phone_test.mjs WEB_BUILD NATIVE_BUILD SCRATCH [SHOTS]");
    process.exit(2);
}
const [webBuild, nativeBuild, scratch, shots] = process.argv.slice(2).map(p => path.resolve(p));
const { check, failures } = checker("phone test");
const CONTROLS = ["Up", "Down", "Left", "Right", "Bomb", "Pause", "Give up", "Quit", "Full screen"];

const browser = await launch();
if (!browser) {
    console.log("phone test: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve(webBuild);
const problems = [];
const stops = [];

// Fingers through the browser's own touch input: a press or a move gives
// every finger on the screen, a lift the finger that leaves it.
function fingers(cdp) {
    const down = new Map();
    const point = (id, p) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 });
    const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const all = () => [...down].map(([id, p]) => point(id, p));
    return {
        press: (id, p) => { down.set(id, p); return send("touchStart", all()); },
        move: (id, p) => { down.set(id, p); return send("touchMove", all()); },
        lift: id => { const p = down.get(id); down.delete(id); return send("touchEnd", [point(id, p)]); },
    };
}
const centre = b => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The layout: the picture whole and inside the view, nothing to scroll,
// every control a button of its name, thumb-sized, off the picture.
async function checkLayout(page, d, where, controlsShown) {
    const look = await page.evaluate(() => ({
        view: { width: innerWidth, height: innerHeight },
        scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
    }));
    const canvas = await d.canvasBox();
    check(canvas.x >= 0 && canvas.y >= 0 && canvas.x + canvas.width <= look.view.width + 0.01 &&
          canvas.y + canvas.height <= look.view.height + 0.01, `${where}: the picture inside the view: ${JSON.stringify(canvas)}`);
    check(Math.abs(canvas.width * 3 - canvas.height * 4) < 1, `${where}: the picture keeps its shape: ${canvas.width} x ${canvas.height}`);
    check(look.scroll.width <= look.view.width && look.scroll.height <= look.view.height,
          `${where}: nothing to scroll: ${JSON.stringify(look)}`);
    for (const name of CONTROLS) {
        const button = page.getByRole("button", { name, exact: true });
        const visible = await button.isVisible();
        check(visible === controlsShown, `${where}: ${name} ${controlsShown ? "shown" : "hidden"}`);
        if (!visible)
            continue;
        const b = await button.boundingBox();
        check(b.width >= 48 && b.height >= 48, `${where}: ${name} is ${b.width} x ${b.height}`);
        check(!overlap(b, canvas), `${where}: ${name} off the picture`);
        if (look.view.height > look.view.width)
            check(b.y >= canvas.y + canvas.height, `${where}: ${name} under the picture`);
        check(b.x >= 0 && b.y >= 0 && b.x + b.width <= look.view.width && b.y + b.height <= look.view.height,
              `${where}: ${name} on the screen`);
    }
    return canvas;
}

// The line under the picture: what to tap here, on the screen and clear of
// the picture and the controls.
async function checkHint(page, d, where, text) {
    const shown = await page.evaluate(() => {
        const line = document.getElementById("hint");
        const r = line.getBoundingClientRect();
        return { text: line.textContent, visible: line.offsetParent !== null && getComputedStyle(line).visibility !== "hidden",
                 box: { x: r.left, y: r.top, width: r.width, height: r.height }, view: { width: innerWidth, height: innerHeight },
                 controls: [...document.querySelectorAll(".touch-control")].map(b => {
                     const c = b.getBoundingClientRect();
                     return { x: c.left, y: c.top, width: c.width, height: c.height };
                 }) };
    });
    check(shown.visible && shown.text === text, `${where}: the line says "${text}": "${shown.text}" (${shown.visible ? "shown" : "hidden"})`);
    const b = shown.box;
    check(b.x >= 0 && b.y >= 0 && b.x + b.width <= shown.view.width + 0.01 && b.y + b.height <= shown.view.height + 0.01,
          `${where}: the line on the screen: ${JSON.stringify(b)}`);
    check(!overlap(b, await d.canvasBox()) && shown.controls.every(c => !overlap(b, c)), `${where}: the line clear of the picture and the controls`);
}

// A page in a context of its own, watched, with the game's driver, fingers
// on the screen and the controls found by name.
const PHONE = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
async function openPage(options, pageStops = []) {
    const context = await browser.newContext({ hasTouch: true, ...options });
    const page = await context.newPage();
    watch(page, problems);
    const cdp = await context.newCDPSession(page);
    const touch = fingers(cdp);
    const d = driver(page, pageStops);
    const control = async n => centre(await page.getByRole("button", { name: n, exact: true }).boundingBox());
    return { context, page, cdp, touch, d, control };
}

async function phone(name, viewport, finishByDone) {
    const { context, page, cdp, touch, d, control } = await openPage({ viewport, ...PHONE }, stops);
    const tapAt = async p => { await touch.press(1, p); await page.waitForTimeout(30); await touch.lift(1); await page.waitForTimeout(30); };
    const tap = async n => tapAt(await control(n));
    const tapGame = async (x, y) => tapAt(await d.gamePoint(x, y));

    await page.goto(url + "?record");
    await d.inState("STATE_TITLE");
    const first = await checkLayout(page, d, name + " title", true);
    await checkHint(page, d, name + " title", "Tap the picture to start");
    await tapGame(320, 240);
    await d.inState("STATE_MAIN_MENU");
    const touched = await checkLayout(page, d, name + " after a touch", true);
    check(JSON.stringify(first) === JSON.stringify(touched), `${name}: the picture stays put at the first tap: ${JSON.stringify(first)} then ${JSON.stringify(touched)}`);
    await d.until("Module.quenzarAudio.context && Module.quenzarAudio.context.state === 'running'", "the sound to start with a tap");
    await d.frames(2);
    await d.stop(name + "-main-menu");

    // The table by a tap, back by a tap on its Return, then Play.
    await tapGame(300, 208);
    await d.inState("STATE_HISCORES");
    await tapGame(340, 457);
    await d.inState("STATE_MAIN_MENU");
    await tapGame(280, 150);
    await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
    if ((await d.state()).gameState === "STATE_START_MENU") {
        await checkHint(page, d, name + " start menu", "Tap New game or Continue");
        await tapGame(240, 215);
    }
    await d.inState("STATE_PLAYING");

    // One thumb on the pad: right, slid across to left without lifting;
    // the other taps the bomb meanwhile.
    const before = (await d.state()).players[0];
    await touch.press(1, await control("Right"));
    await page.waitForTimeout(400);
    const walked = (await d.state()).players[0];
    check(walked.x > before.x, `${name}: the pad walks right: ${before.x} to ${walked.x}`);
    await touch.move(1, await control("Down"));
    await touch.move(1, await control("Left"));
    await d.frames(1);
    const turned = (await d.state()).players[0];
    await page.waitForTimeout(200);
    const back = (await d.state()).players[0];
    check(back.x < turned.x, `${name}: sliding to Left walks left: ${turned.x} to ${back.x}`);
    await touch.move(1, await control("Right"));
    await page.waitForTimeout(100);
    await touch.press(2, await control("Bomb"));
    await page.waitForTimeout(30);
    await touch.lift(2);
    await d.until("window.quenzarState().bombsOnMap === 1", "the bomb laid by a second finger");
    const held = (await d.state()).players[0];
    await page.waitForTimeout(200);
    const after = (await d.state()).players[0];
    check(after.x > held.x, `${name}: the pad still held while the bomb was tapped: ${held.x} to ${after.x}`);
    await touch.lift(1);
    await d.frames(2);
    const rest = (await d.state()).players[0];
    await d.frames(3);
    check((await d.state()).players[0].x === rest.x, `${name}: the player stops when the thumb lifts`);
    await d.stop(name + "-bomb");
    if (shots)
        await page.screenshot({ path: path.join(shots, "phone-" + name + ".png") });

    // Full screen from a tap, and back.
    await tap("Full screen");
    await d.until("document.fullscreenElement === document.documentElement", "full screen");
    await tap("Full screen");
    await d.until("document.fullscreenElement === null", "the end of full screen");

    // Paused by Pause, on again by Pause, then by a tap on the picture.
    await tap("Pause");
    await d.inState("STATE_PAUSED");
    await tap("Pause");
    await d.inState("STATE_PLAYING");
    await tap("Pause");
    await d.inState("STATE_PAUSED");
    await checkHint(page, d, name + " paused", "Paused: tap the picture or Pause to go on");
    await tapGame(320, 240);
    await d.inState("STATE_PLAYING");

    // A slipped finger on Give up or Quit costs nothing: it only asks.
    const giveUp = await control("Give up"), quit = await control("Quit");
    const lives = (await d.state()).lives;
    await tapAt(quit);
    await tapAt(giveUp);
    await d.frames(3);
    check((await d.state()).gameState === "STATE_PLAYING" && (await d.state()).lives === lives &&
          await page.evaluate(() => Module.quenzarRunning), `${name}: one tap on Give up or Quit does nothing`);
    check(await page.getByRole("button", { name: "Give up?", exact: true }).isVisible(), `${name}: Give up asks`);
    await page.waitForTimeout(3200);
    check(await page.getByRole("button", { name: "Quit", exact: true }).isVisible(), `${name}: Quit stops asking`);

    // The lives given up at a second tap; each life lost and the game
    // over go on at a tap on the picture; a name on the phone's keyboard.
    for (let life = 0; life < 8; life++) {
        const s = await d.state();
        if (s.gameState === "STATE_PLAYING") {
            await tapAt(giveUp);
            await tapAt(giveUp);
        } else if (s.gameState === "STATE_LIFE_LOST") {
            await tapGame(320, 240);
        } else {
            break;
        }
        await d.frames(2);
    }
    await d.inState("STATE_GAME_OVER");
    await checkHint(page, d, name + " game over", "Tap the picture to go on");
    await d.stop(name + "-game-over");
    await tapGame(100, 100);
    await d.inState("STATE_ENTER_NAME");
    await checkHint(page, d, name + " name entry", "Type your name, then tap Done");
    await d.until("document.activeElement && document.activeElement.id === 'name-entry'", "the phone's keyboard to open");
    // A phone's keyboard: text with no key events, and an Enter that has
    // no place on the keyboard.
    await cdp.send("Input.insertText", { text: "p" });
    await cdp.send("Input.insertText", { text: "h1" });
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Unidentified", code: "", windowsVirtualKeyCode: 229 });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Unidentified", code: "", windowsVirtualKeyCode: 229 });
    await cdp.send("Input.insertText", { text: "x" });
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Backspace", code: "", windowsVirtualKeyCode: 8 });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Backspace", code: "", windowsVirtualKeyCode: 8 });
    await d.frames(2);
    await d.stop(name + "-enter-name");
    if (finishByDone) {
        await tap("Done");
    } else {
        await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Enter", code: "", windowsVirtualKeyCode: 13 });
        await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Enter", code: "", windowsVirtualKeyCode: 13 });
    }
    await d.inState("STATE_HISCORES");
    check((await d.state()).hiscores.some(e => e.name.trim() === "PH1"), `${name}: the name saved as typed, no space added`);
    check(await page.getByRole("button", { name: "Bomb", exact: true }).isVisible(), `${name}: Done is Bomb again`);
    check(await page.evaluate(() => document.activeElement.id !== "name-entry"), `${name}: the keyboard closes after the name`);
    // The keyboard's closing takes the focus from the name field, not from
    // the page: the table is drawn and the game goes on.
    check(await d.frames(3).then(() => true, () => false), `${name}: frames go on after the name`);
    check(await page.evaluate(() => document.getElementById("paused").hidden), `${name}: no paused line after the name`);
    await d.stop(name + "-saved");
    await page.waitForTimeout(1000);
    await page.reload();
    await d.inState("STATE_TITLE");
    const table = (await d.state()).hiscores.map(e => e.name.trim());
    check(table.includes("PH1"), `${name}: the name typed is in the table after a reload: ${JSON.stringify(table)}`);
    await context.close();
}

// Turned from portrait to landscape and back: the layout follows at once.
async function turned() {
    const { context, page, touch, d } = await openPage({ viewport: { width: 390, height: 844 }, ...PHONE });
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await touch.press(1, await d.gamePoint(320, 240));
    await touch.lift(1);
    await d.inState("STATE_MAIN_MENU");
    for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }, { width: 1024, height: 600 }]) {
        await page.setViewportSize(viewport);
        await page.waitForTimeout(50);
        await checkLayout(page, d, `turned to ${viewport.width} x ${viewport.height}`, true);
    }
    await context.close();
}

// What a pass that shows a frame of play costs in the page on the phone,
// walked by the pad, on a page without the recording (whose frame hashes
// would count in it).
async function frameCost() {
    const { context, page, touch, d, control } = await openPage({ viewport: { width: 844, height: 390 }, ...PHONE });
    await page.goto(url);
    await d.inState("STATE_TITLE");
    await touch.press(1, await d.gamePoint(320, 240));
    await touch.lift(1);
    await d.inState("STATE_MAIN_MENU");
    await touch.press(1, await d.gamePoint(280, 150));
    await touch.lift(1);
    await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
    await d.inState("STATE_PLAYING");
    const before = await page.evaluate(() => window.quenzarFrameCost());
    for (const n of ["Right", "Down", "Left", "Up", "Right", "Down", "Left", "Up"]) {
        await touch.press(1, await control(n));
        await page.waitForTimeout(400);
        await touch.lift(1);
    }
    const after = await page.evaluate(() => window.quenzarFrameCost());
    const frames = after.frames - before.frames;
    check(frames > 20, `frames of play on the phone: ${frames}`);
    console.log(`phone test: ${frames} frames of play at ${((after.ms - before.ms) / frames).toFixed(3)} ms each ` +
                "for the pass that shows one, 844 x 390 at 3 device pixels to the CSS pixel");
    await context.close();
}

// A desktop with a keyboard: no controls until a finger touches the page,
// none again after a key or a gamepad.
async function desktop() {
    const { context, page, touch, d } = await openPage({ viewport: { width: 1400, height: 1100 } });
    // A touch screen beside a mouse, as a desktop's is: the browser's touch
    // emulation alone would say there is no mouse.
    await context.addInitScript(() => {
        const real = window.matchMedia.bind(window);
        window.matchMedia = q => q === "(any-pointer: fine)" ? { matches: true, media: q } : real(q);
    });
    await page.goto(url);
    await d.inState("STATE_TITLE");
    const canvas = await checkLayout(page, d, "desktop", false);
    check(canvas.width === 1280 && canvas.height === 960, `desktop: the picture at 2x: ${canvas.width} x ${canvas.height}`);
    await touch.press(1, { x: 5, y: 5 });
    await touch.lift(1);
    await page.waitForTimeout(50);
    await checkLayout(page, d, "desktop after a touch", true);
    await page.keyboard.press("Space");
    await d.inState("STATE_MAIN_MENU");
    await checkLayout(page, d, "desktop after a key", false);
    // A gamepad's stick hides them too.
    await touch.press(1, { x: 5, y: 5 });
    await touch.lift(1);
    await page.waitForTimeout(50);
    await checkLayout(page, d, "desktop after another touch", true);
    await page.evaluate(() => {
        const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0.9, 0, 0, 0],
                      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
        navigator.getGamepads = () => [pad, null, null, null];
    });
    await d.frames(2);
    await checkLayout(page, d, "desktop after the stick leaned", false);
    await context.close();
}

try {
    if (shots)
        fs.mkdirSync(shots, { recursive: true });
    await phone("portrait", { width: 390, height: 844 }, false);
    await phone("landscape", { width: 844, height: 390 }, true);
    await turned();
    await frameCost();
    await desktop();
} catch (e) {
    check(false, e.message);
}
await browser.close();
server.kill();
for (const p of problems)
    check(false, p);
replayStops(stops, nativeBuild, scratch, check, "phone test");
if (failures()) {
    console.error(`phone test: ${failures()} failed`);
    process.exit(1);
}
console.log(`phone test: ${stops.length} stops; passed`);
