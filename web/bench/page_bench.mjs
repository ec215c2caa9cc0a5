// The page's figures in headless chromium at a phone's size: the first load from localhost with an
// empty cache (until the core is ready) and the bytes it transferred, and the time from a chosen
// screenshot to its moves on the page, for a 1170 x 2532 and a 640 x 1136 screenshot. Medians.
// Usage: node bench/page_bench.mjs [RUNS]   (VELLICOR_SCREENS_DIR: the shared screenshots)
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { launch, openPage, root, startServer } from "../tests/browser.mjs";

const runs = Number(process.argv[2] ?? 15);
const screens = process.env.VELLICOR_SCREENS_DIR || join(root, "../shared/screens");
// The 1170 x 2532 picture is drawn from the 1125 x 2436 one (none of that size is shared).
const pictures = [
    { name: "1170 x 2532", file: join(screens, "devices/device-1125x2436-01.png"), size: [1170, 2532] },
    { name: "640 x 1136", file: join(screens, "default-640x1136-01.png") },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function firstLoad() {
    const server = await startServer();
    const browser = await launch();
    try {
        const started = Date.now();
        const page = await openPage(browser, server.origin);
        const ready = Date.now() - started;
        // The service worker keeps its copies; what it asked for counts as transferred too.
        await page.evaluate(() => navigator.serviceWorker.ready);
        return { ready, bytes: server.bytesSent() };
    } finally {
        await browser.close();
        await server.stop();
    }
}

// Hands the page a picture as its file picker would, and answers the time the page measured
// from the choice to the moves on the page.
async function pictureShown(page, picture) {
    const bytes = readFileSync(picture.file).toString("base64");
    return page.evaluate(async (base64, size) => {
        let blob = new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type: "image/png" });
        if (size) {
            const bitmap = await createImageBitmap(blob);
            const canvas = new OffscreenCanvas(size[0], size[1]);
            canvas.getContext("2d").drawImage(bitmap, 0, 0, size[0], size[1]);
            blob = await canvas.convertToBlob({ type: "image/png" });
        }
        const file = new File([blob], "shot.png", { type: "image/png" });
        const input = document.getElementById("picture");
        const times = [];
        let status = "";
        for (let i = 0; i < 2; ++i) {  // the second choice is the one timed: the first warms up
            performance.clearMeasures("picture-shown");
            const shown = Number(document.body.dataset.pictures ?? 0);
            const transfer = new DataTransfer();
            transfer.items.add(file);
            input.files = transfer.files;
            input.dispatchEvent(new Event("change"));
            while (Number(document.body.dataset.pictures ?? 0) === shown) {
                await new Promise((done) => requestAnimationFrame(done));
            }
            await new Promise((done) => setTimeout(done, 0));
            times.push(performance.getEntriesByName("picture-shown").at(-1).duration);
            status = document.body.dataset.status;
        }
        return { ms: times.at(-1), status, moves: document.querySelectorAll("#moves .move").length };
    }, bytes, picture.size ?? null);
}

const loads = [];
for (let i = 0; i < Math.min(runs, 7); ++i) loads.push(await firstLoad());
console.log(`first load, empty cache, until the core is ready: median ${median(loads.map((l) => l.ready))} ms` +
            ` (${loads.length} runs)`);
console.log(`transferred the first time (compressed, with the service worker's copies): ` +
            `${(median(loads.map((l) => l.bytes)) / 1e6).toFixed(2)} MB`);

const server = await startServer();
const browser = await launch();
try {
    const page = await openPage(browser, server.origin);
    for (const picture of pictures) {
        const times = [];
        let last;
        for (let i = 0; i < runs; ++i) {
            last = await pictureShown(page, picture);
            times.push(last.ms);
        }
        console.log(`${picture.name}: chosen -> moves shown, median ${median(times).toFixed(1)} ms ` +
                    `(${runs} runs; ${last.status}, ${last.moves} rows shown)`);
    }
} finally {
    await browser.close();
    await server.stop();
}
