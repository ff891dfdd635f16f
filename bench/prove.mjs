// The player bot in the page against the native quenzar-solve, on the
// game's 50 levels and the example pack's: each level's search timed by
// itself in both, the frames it stepped (the same search gives the same
// count), and the page's time over the native one. The page's bot runs in
// its worker in Debian's headless Chromium, served as the page is; the
// native one in one process per pack, in the same run.
//
//   node bench/prove.mjs [BUILD] [WEB_SITE] [ROUNDS]
//   BUILD defaults to build/, WEB_SITE to build-web/site, 1 round (the
//   best of the rounds is taken on each side).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { launch, serve } from "../tests/web/lib.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const build = path.resolve(process.argv[2] || path.join(here, "../build"));
const site = path.resolve(process.argv[3] || path.join(here, "../build-web/site"));
const rounds = +(process.argv[4] || 1);
const levelsFolder = path.join(here, "../levels");
const gameLevels = fs.readdirSync(levelsFolder).filter(f => /^\d\d\.txt$/.test(f)).sort()
    .map(f => fs.readFileSync(path.join(levelsFolder, f), "utf8")).join("");
const packs = [
    { name: "game", text: gameLevels, args: [] },
    { name: "example", text: fs.readFileSync(path.join(levelsFolder, "examples/pack.txt"), "utf8"),
      args: ["--levels", path.join(levelsFolder, "examples/pack.txt")] },
];

// level N: found in F frames, B bombs; M monsters, S states tried, X frames stepped, T s
function native(pack) {
    const count = (pack.text.match(/^code:/gm) || []).length;
    const numbers = Array.from({ length: count }, (_, i) => String(i + 1));
    const run = spawnSync(path.join(build, "quenzar-solve"), ["--dir", path.join(build, "data"), ...pack.args, ...numbers],
                          { encoding: "utf8" });
    return run.stdout.trim().split("\n").map(line => {
        const m = /: (\w+)(?: in (\d+) frames)?.*?, (\d+) frames stepped, ([\d.]+) s$/.exec(line);
        return m ? { found: m[1] === "found", frames: +(m[2] || 0), stepped: +m[3], seconds: +m[4] } : null;
    });
}

const browser = await launch();
if (!browser) {
    console.log("bench/prove.mjs: no chromium on the PATH, skipped");
    process.exit(0);
}
if (!fs.existsSync(path.join(site, "quenzar-check.wasm"))) {
    console.error("bench/prove.mjs: no " + path.join(site, "quenzar-check.wasm") + ": make web first");
    process.exit(1);
}
const { server, url } = await serve(site);
const page = await browser.newPage();
await page.goto(url);
await page.evaluate(async () => {
    window.bot = await import("./prove.js?v=" + VERSIONS["prove.js"]);
});

let nativeTotal = 0, pageTotal = 0, worst = 0, worstLevel = "", unlike = 0;
console.log("pack     level  frames  stepped   native s   page s  ratio");
for (const pack of packs) {
    const best = [];
    for (let r = 0; r < rounds; r++)
        native(pack).forEach((n, i) => { if (!best[i] || n.seconds < best[i].seconds) best[i] = n; });
    for (let i = 0; i < best.length; i++) {
        let shown = null;
        for (let r = 0; r < rounds; r++) {
            const a = await page.evaluate(([text, i]) => window.bot.prove(text, i), [pack.text, i]);
            if (!shown || a.seconds < shown.seconds)
                shown = a;
        }
        const n = best[i];
        if (n.stepped !== shown.framesStepped || n.frames !== shown.frames)
            unlike++;
        // The native time is said to the millisecond: no level is counted as taking less.
        const ratio = shown.seconds / Math.max(n.seconds, 0.001);
        nativeTotal += n.seconds;
        pageTotal += shown.seconds;
        if (ratio > worst && n.seconds >= 0.05) {
            worst = ratio;
            worstLevel = pack.name + " " + (i + 1);
        }
        console.log(`${pack.name.padEnd(8)} ${String(i + 1).padStart(5)} ${String(shown.frames).padStart(7)} ` +
                    `${String(shown.framesStepped).padStart(8)} ${n.seconds.toFixed(3).padStart(10)} ` +
                    `${shown.seconds.toFixed(3).padStart(8)} ${ratio.toFixed(2).padStart(6)}` +
                    (n.stepped !== shown.framesStepped ? `  (native stepped ${n.stepped})` : ""));
    }
}
console.log(`all 53 levels: native ${nativeTotal.toFixed(2)} s, page ${pageTotal.toFixed(2)} s, ` +
            `page/native ${(pageTotal / nativeTotal).toFixed(2)}; the worst level of 0.05 s or more: ` +
            `${worstLevel} at ${worst.toFixed(2)}; ${unlike} levels searched otherwise than native`);
await browser.close();
server.kill();
process.exit(unlike ? 1 : 0);
