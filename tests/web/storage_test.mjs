// The page's storage as players meet it: two tabs that each save keep both
// names and both settings; a store over the quota is said on the page and
// tried again by the next save; a stored entry the game did not write is
// set aside, said once, and the rest kept.
//   node storage_test.mjs SITE NATIVE_BUILD SCRATCH
import { checker, launch, serve, watch, driver } from "./lib.mjs";

const [webBuild] = process.argv.slice(2);
const { check, failures } = checker("web storage");

const browser = await launch();
if (!browser) {
    console.log("web storage: no chromium on the PATH, skipped");
    process.exit(77);
}
const { server, url } = await serve(webBuild);
const problems = [];

// A tab at the title, its saves counted as they are stored.
async function tab(context, label) {
    const page = await context.newPage();
    watch(page, problems);
    const d = driver(page, []);
    await page.goto(url);
    await d.inState("STATE_TITLE", 10000);
    await page.evaluate(() => {
        window.storedCount = 0;
        Module.quenzarStored = () => window.storedCount++;
    });
    d.page = page;
    d.label = label;
    d.stored = () => page.evaluate(() => window.storedCount);
    d.line = () => page.evaluate(() => {
        const p = document.getElementById("stored");
        return p && !p.hidden ? p.textContent : "";
    });
    return d;
}

// From the title or the main menu: a game given up at once, and `name`
// saved in the table; it ends in the main menu.
async function saveName(d, name) {
    if ((await d.state()).gameState === "STATE_TITLE")
        await d.playByKeys();
    else {
        await d.press("Enter");
        await d.until("['STATE_PLAYING','STATE_START_MENU'].includes(window.quenzarState().gameState)", "the game to start");
        if ((await d.state()).gameState === "STATE_START_MENU")
            await d.press("Enter");
        await d.inState("STATE_PLAYING");
    }
    for (let life = 0; life < 8; life++) {
        const s = await d.state();
        if (s.gameState === "STATE_PLAYING") await d.press("Escape");
        else if (s.gameState === "STATE_LIFE_LOST") await d.press("Space");
        else break;
        await d.frames(2);
    }
    await d.inState("STATE_GAME_OVER");
    await d.press("Space");
    await d.inState("STATE_ENTER_NAME");
    await d.press(...[...name].map(c => "Key" + c));
    await d.press("Enter");
    await d.inState("STATE_HISCORES");
    await d.press("Space");
    await d.inState("STATE_MAIN_MENU");
}

// From the title or the main menu into Options, Enter on line `line` (0
// Sound, 2 Speed), back to the main menu.
async function setOption(d, line) {
    if ((await d.state()).gameState === "STATE_TITLE")
        await d.press("Space");
    await d.inState("STATE_MAIN_MENU");
    await d.press("ArrowDown", "ArrowDown", "ArrowDown", "Enter");
    await d.inState("STATE_OPTIONS");
    for (let i = 0; i < line; i++)
        await d.press("ArrowDown");
    await d.press("Enter");
    for (let i = line; i < 3; i++)
        await d.press("ArrowDown");
    await d.press("Enter");
    await d.inState("STATE_MAIN_MENU");
}

const names = async d => (await d.state()).hiscores.map(e => e.name.trim());
const storedAfter = async (d, before, what) => d.until(`window.storedCount > ${before}`, what + " stored", 5000);

// Each part on a browser context of its own, its failure said without
// keeping the others from running.
async function part(what, run) {
    const context = await browser.newContext();
    try {
        await run(context);
    } catch (e) {
        check(false, what + ": " + e.stack);
    }
    await context.close();
}

// Two tabs, both open before either saves.
await part("two tabs", async context => {
    const a = await tab(context, "A"), b = await tab(context, "B");
    let n = await a.stored();
    await saveName(a, "AAA");
    await storedAfter(a, n, "A's name");
    n = await b.stored();
    await saveName(b, "BBB");
    await storedAfter(b, n, "B's name");
    n = await a.stored();
    await setOption(a, 2);
    await storedAfter(a, n, "A's speed");
    // B's copy of the settings is A's as stored, for B's next save to
    // start from.
    const inB = await b.page.evaluate(() => {
        try {
            return FS.readFile("/save/settings", { encoding: "utf8" });
        } catch (e) {
            return "none: " + e;
        }
    });
    check(/^speed = medium$/m.test(inB), "tab B holds the settings A stored: " + inB);
    n = await b.stored();
    await setOption(b, 0);
    await storedAfter(b, n, "B's sound");
    const c = await tab(context, "C");
    const table = await names(c);
    check(table.includes("AAA") && table.includes("BBB"), "a new tab finds both tabs' names: " + JSON.stringify(table));
    const settings = (await c.state()).settings;
    check(settings.speed === 1 && settings.soundOn === false,
          "a new tab finds A's speed and B's sound: " + JSON.stringify(settings));
});

// A store that meets the quota: said on the page, and the next save,
// once there is room, stores what it could not.
await part("the quota", async context => {
    const a = await tab(context, "quota");
    const cdp = await context.newCDPSession(a.page);
    const origin = new URL(url).origin;
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await saveName(a, "FULL");
    await a.until("!document.getElementById('stored').hidden", "the page to say the store failed");
    const said = await a.line();
    check(/table of scores could not be stored .*next save tries again/.test(said), "the page says what was not stored: " + said);
    await cdp.send("Storage.overrideQuotaForOrigin", { origin });
    const n = await a.stored();
    await setOption(a, 2);
    await storedAfter(a, n, "the save after the quota was lifted");
    check(await a.line() === "", "the line goes once a store succeeds: " + await a.line());
    const later = await tab(context, "after the quota");
    check((await names(later)).includes("FULL"), "the name the quota refused is kept by the next save: " +
          JSON.stringify(await names(later)));
    check((await later.state()).settings.speed === 1, "and the setting that made the save");
});

// A table kept by the page before: its bytes stored as signed ones, as the
// game's own writes left them.
await part("a table kept before", async context => {
    const a = await tab(context, "before");
    const n = await a.stored();
    await saveName(a, "OLD");
    await storedAfter(a, n, "the name");
    await a.page.evaluate(() => new Promise((resolve, reject) => {
        const bytes = FS.readFile("/save/hiscores.dat");
        const open = indexedDB.open("/save");
        open.onsuccess = () => {
            const t = open.result.transaction(["FILE_DATA"], "readwrite");
            t.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33152, contents: new Int8Array(bytes.buffer) },
                                           "/save/hiscores.dat");
            t.oncomplete = () => { open.result.close(); resolve(); };
            t.onabort = () => reject(t.error);
        };
        open.onerror = () => reject(open.error);
    }));
    await a.page.close();
    const b = await tab(context, "after");
    check((await names(b)).includes("OLD"), "the table kept before is read: " + JSON.stringify(await names(b)));
    check(await b.line() === "", "and nothing is said of it: " + await b.line());
    // A page that set such a table aside for no file: it is taken back.
    await b.page.evaluate(() => new Promise((resolve, reject) => {
        const bytes = FS.readFile("/save/hiscores.dat");
        const open = indexedDB.open("/save");
        open.onsuccess = () => {
            const t = open.result.transaction(["FILE_DATA"], "readwrite");
            const files = t.objectStore("FILE_DATA");
            files.delete("/save/hiscores.dat");
            files.put({ timestamp: new Date(), mode: 33152, contents: new Int8Array(bytes.buffer) },
                      "/set-aside/save/hiscores.dat@1767000000000");
            t.oncomplete = () => { open.result.close(); resolve(); };
            t.onabort = () => reject(t.error);
        };
        open.onerror = () => reject(open.error);
    }));
    await b.page.close();
    const c = await tab(context, "after it was set aside");
    check((await names(c)).includes("OLD"), "a table set aside for no fault is taken back: " + JSON.stringify(await names(c)));
    await c.page.close();
    const d = await tab(context, "the visit after that");
    check((await names(d)).includes("OLD"), "and stays: " + JSON.stringify(await names(d)));
});

// A stored entry whose date is no date, beside a good table.
await part("a bad entry", async context => {
    const a = await tab(context, "corrupt");
    const n = await a.stored();
    await saveName(a, "GOOD");
    await storedAfter(a, n, "the name");
    await a.page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/save");
        open.onsuccess = () => {
            const t = open.result.transaction(["FILE_DATA"], "readwrite");
            t.objectStore("FILE_DATA").put({ timestamp: "yesterday", mode: 33206, contents: new Uint8Array([115, 61]) },
                                           "/save/settings");
            t.oncomplete = () => { open.result.close(); resolve(); };
            t.onabort = () => reject(t.error);
        };
        open.onerror = () => reject(open.error);
    }));
    await a.page.close();
    const b = await tab(context, "after the corrupt entry");
    const said = await b.line();
    check(/set aside.*settings/.test(said), "the page says the bad entry was set aside: " + said);
    check((await names(b)).includes("GOOD"), "the table beside it is kept: " + JSON.stringify(await names(b)));
    const m = await b.stored();
    await setOption(b, 2);
    await storedAfter(b, m, "a setting after the bad entry");
    const c = await tab(context, "the visit after");
    check(await c.line() === "", "the bad entry is said once: " + await c.line());
    check((await c.state()).settings.speed === 1, "the setting made after it is kept");
});
for (const p of problems)
    check(false, p);
await browser.close();
server.kill();
if (failures() === 0)
    console.log("web storage: two tabs keep both names and settings, a full store is said and tried again, a bad entry set aside");
process.exit(failures() === 0 ? 0 : 1);
