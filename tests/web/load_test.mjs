// The page's download: on a slow mobile link with an empty cache the title
// shows within 3 s and the music comes after it and plays in full; how
// long the title takes on loopback; offline after one visit, and
// installable; a cached game started at once on a link slow to answer; a
// rebuilt page served whole on the visit after it has been fetched. No
// error on the console and no failed request in any of it.
//
//   node load_test.mjs SITE NATIVE_BUILD SCRATCH
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { checker, launch, launchProfile, serve, watch, driver } from "./lib.mjs";

if (process.argv.length !== 5) {
    console.error("usage: node load_test.mjs SITE NATIVE_BUILD SCRATCH");
    process.exit(2);
}
const [site, , scratch] = process.argv.slice(2).map(p => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const { check, failures } = checker("load test");
const RUNS = 5;
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms there and back.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

const browser = await launch();
if (!browser) {
    console.log("load test: no chromium on the PATH, skipped");
    process.exit(77);
}
// A copy of the site, so that it can be rebuilt under the server's feet.
const served = path.join(scratch, "site");
fs.cpSync(site, served, { recursive: true });
const { server, url } = await serve(served);
const problems = [];
// The server behind a link whose every answer is late by `delay` ms, the
// service worker's requests too, which the browser's own throttling leaves
// alone.
function slowLink(target) {
    const link = { delay: 0, pending: 0 };
    // Until every request made so far has been answered.
    link.idle = async () => { while (link.pending) await new Promise(r => setTimeout(r, 50)); };
    const proxy = http.createServer((req, res) => {
        link.pending++;
        res.on("close", () => link.pending--);
        setTimeout(() => {
            const ahead = http.request(target + req.url.slice(1), { method: req.method, headers: req.headers }, answer => {
                res.writeHead(answer.statusCode, answer.headers);
                answer.pipe(res);
            });
            ahead.on("error", () => res.destroy());
            req.pipe(ahead);
        }, link.delay);
    });
    return new Promise(resolve => proxy.listen(0, "127.0.0.1", () => {
        link.url = `http://127.0.0.1:${proxy.address().port}/`;
        link.close = () => proxy.close();
        resolve(link);
    }));
}
const link = await slowLink(url);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const titled = "window.quenzarState && window.quenzarState().gameState === 'STATE_TITLE'";

// One first visit: the time from the start of the load to the title.
async function firstVisit(conditions) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    watch(page, problems);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    if (conditions)
        await cdp.send("Network.emulateNetworkConditions", conditions);
    const encodings = {};
    // A response may still be arriving when its page is closed: its headers
    // are then not to be had, and are not needed.
    page.on("response", r => {
        const name = new URL(r.url()).pathname.replace(/^.*\//, "") || "index.html";
        r.allHeaders().then(h => { encodings[name] = h["content-encoding"] || "none"; }, () => {});
    });
    const start = Date.now();
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction(titled, null, { timeout: 20000, polling: 10 });
    const ms = Date.now() - start;
    return { context, page, ms, encodings };
}

// A first visit fetches every file of the site (the service worker keeps
// them all, once the title shows), each compressed as gzip -9 does it: the
// game's at most 408 KB together (400 KB until its program took a pack the
// editor's bot made, to play it in the editor's frame, and played a
// recording watched from the shared table), the level editor's own at most
// 64 KB more, the player bot's (its module, its worker and its program, the
// game without a window) at most 340 KB more, and the shared table's client
// at most 9 KB more (8 KB until it showed and watched a pack's board).
const EDITOR = /^(editor[-.].*|editor\.js|quenzar-rules\..*)$/;
const BOT = /^(prove\.js|prove-worker\.js|quenzar-check\..*)$/;
const TABLE = /^table(-board)?\.js$/;
const sizes = fs.readdirSync(site).sort().map(f => [f, execFileSync("gzip", ["-9c", path.join(site, f)]).length]);
const sum = list => list.reduce((all, [, n]) => all + n, 0);
const total = sum(sizes.filter(([f]) => !EDITOR.test(f) && !BOT.test(f) && !TABLE.test(f)));
const editor = sum(sizes.filter(([f]) => EDITOR.test(f))), bot = sum(sizes.filter(([f]) => BOT.test(f)));
const table = sum(sizes.filter(([f]) => TABLE.test(f)));
console.log("load test: the site, gzip -9: " + sizes.map(([f, n]) => `${f} ${n}`).join(", ") +
            `; ${total} bytes for the game, ${editor} for the level editor, ${bot} for the bot, ${table} for the shared table`);
check(total <= 408000, `the game's files are ${total} bytes compressed, over 408 KB`);
check(editor <= 64000, `the level editor's files are ${editor} bytes compressed, over 64 KB`);
check(bot <= 340000, `the bot's files are ${bot} bytes compressed, over 340 KB`);
check(table <= 9000, `the shared table's client is ${table} bytes compressed, over 9 KB`);

try {
    // The slow link: the title, then the music arriving after it; into a
    // game, whose first frame plays the whole tune.
    const slow = [];
    for (let run = 0; run < RUNS; run++) {
        const visit = await firstVisit(SLOW);
        slow.push(visit.ms);
        const d = driver(visit.page, []);
        if (run === 0) {
            for (const f of ["index.html", "quenzar.js", "quenzar.wasm"])
                check(visit.encodings[f] === "gzip", `${f} comes compressed: ${visit.encodings[f]}`);
            check(await visit.page.evaluate(() => Module.quenzarAudio.buffers[4].length === 1),
                  "the title shows before the music has arrived");
            await d.until("Module.quenzarAudio.buffers[4].length > 1", "the music over the slow link", 20000);
            await d.playByKeys();
            const playing = await visit.page.evaluate(() =>
                Module.quenzarAudio.sources.filter(s => s && s.loop).map(s => s.buffer === Module.quenzarAudio.buffers[4] && s.buffer.length));
            check(playing.length === 1 && playing[0] > 1, "the first frame of play sounds the whole music: " + JSON.stringify(playing));
        }
        await visit.context.close();
    }
    check(slow.every(ms => ms <= 3000), `the title within 3 s on the slow link: ${slow.join(", ")} ms`);

    const loopback = [];
    for (let run = 0; run < RUNS; run++) {
        const visit = await firstVisit(null);
        loopback.push(visit.ms);
        await visit.context.close();
    }
    console.log(`load test: the title after ${median(slow)} ms on the slow link (median of ${RUNS}: ${slow.join(", ")}), ` +
                `${median(loopback)} ms on loopback (${loopback.join(", ")})`);

    // Offline after one visit, and installable.
    const context = await launchProfile(path.join(scratch, "profile"), { viewport: { width: 1024, height: 768 } });
    const page = context.pages()[0] || await context.newPage();
    watch(page, problems);
    const d = driver(page, []);
    const cdp = await context.newCDPSession(page);
    const ready = () => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        return { active: !!registration.active, caches: await caches.keys() };
    });
    await page.goto(link.url);
    await d.inState("STATE_TITLE");
    const worker = await ready();
    check(worker.active && worker.caches.length === 1, "one cache of the site after a visit: " + JSON.stringify(worker));
    const installable = await cdp.send("Page.getInstallabilityErrors");
    check(installable.installabilityErrors.length === 0, "installable: " + JSON.stringify(installable.installabilityErrors));
    await context.setOffline(true);
    await page.reload();
    await d.inState("STATE_TITLE");
    await d.until("Module.quenzarAudio.buffers[4].length > 1", "the music offline");
    await d.playByKeys();
    await d.frames(5);
    await context.setOffline(false);

    // A cached game waits for no network: on a link of 10 s there and back
    // the title comes as fast as offline.
    link.delay = 10000;
    const start = Date.now();
    await page.reload({ waitUntil: "commit" });
    await page.waitForFunction(titled, null, { timeout: 30000, polling: 10 });
    const cachedMs = Date.now() - start;
    console.log(`load test: the title after ${cachedMs} ms when cached, on a link of 10 s latency`);
    check(cachedMs < 2000, `a cached game starts without waiting for the network: ${cachedMs} ms`);
    link.delay = 0;
    await link.idle();

    // A rebuild with one file changed: the next visit starts the old build
    // from the cache while the new one is fetched whole beside it; the one
    // after gives the new page whole, and the old cache goes.
    const before = await page.evaluate(() => VERSIONS);
    const oldBuild = (await page.evaluate(() => caches.keys()))[0];
    fs.appendFileSync(path.join(served, "quenzar.js"), "\nwindow.quenzarRebuilt = true;\n");
    execFileSync("cmake", ["-DSITE=" + served, "-DPAGE=" + path.join(here, "../../web"), "-P", path.join(here, "../../web/site.cmake")]);
    const build = fs.readFileSync(path.join(served, "sw.js"), "utf8").match(/quenzar-[0-9a-f]+/)[0];
    await page.reload();
    await d.inState("STATE_TITLE");
    const meanwhile = await page.evaluate(() => ({ versions: VERSIONS, rebuilt: window.quenzarRebuilt === true }));
    check(!meanwhile.rebuilt && JSON.stringify(meanwhile.versions) === JSON.stringify(before),
          "the visit after the rebuild starts the cached build, whole");
    let taken = false;
    for (let i = 0; i < 200 && !taken; i++) {
        await page.waitForTimeout(100);
        taken = await page.evaluate(async build => {
            const r = await navigator.serviceWorker.getRegistration();
            return !!(r && r.active && r.active.state === "activated" && r.active.scriptURL.endsWith("sw.js") &&
                      !r.installing && !r.waiting && await caches.has(build));
        }, build);
    }
    check(taken, "the new build fetched whole beside the old, and its worker taking over");
    check((await page.evaluate(() => caches.keys())).includes(oldBuild), "the open page's build is kept while it runs");
    await page.reload();
    await d.inState("STATE_TITLE");
    const after = await page.evaluate(() => ({
        versions: VERSIONS, rebuilt: window.quenzarRebuilt === true,
        loaded: performance.getEntriesByType("resource").map(e => e.name.replace(/^.*\//, "")),
    }));
    const changed = Object.keys(before).filter(f => before[f] !== after.versions[f]);
    check(changed.join() === "quenzar.js", "one file changed in the rebuild: " + changed.join());
    check(after.rebuilt, "the rebuilt program runs after one reload");
    const stale = after.loaded.filter(name => {
        const m = /^([^?]+)\?v=(.+)$/.exec(name);
        return m && after.versions[m[1]] !== m[2];
    });
    check(stale.length === 0, "nothing of the old build loaded: " + stale.join(", "));
    let names = [];
    for (let i = 0; i < 100 && !(names.length === 1 && names[0] === build); i++) {
        await page.waitForTimeout(100);
        names = await page.evaluate(() => caches.keys());
    }
    check(names.length === 1 && names[0] === build, `the new build's cache alone: ${names.join()} (want ${build})`);
    await context.close();
} catch (e) {
    check(false, e.message);
}
await browser.close();
link.close();
server.kill();
for (const p of problems)
    check(false, p);
if (failures()) {
    console.error(`load test: ${failures()} failed`);
    process.exit(1);
}
console.log("load test: passed");
