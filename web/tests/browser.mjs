// What the browser tests and the benchmark share: Debian's chromium (or the one named by
// VELLICOR_CHROMIUM) started headless with a fresh profile, the built site served on localhost,
// and a record of every request the page and its service worker make.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../tools/serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const siteDir = process.env.VELLICOR_SITE_DIR ?? join(root, "build/web/site");

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function chromiumPath() {
    if (process.env.VELLICOR_CHROMIUM) return process.env.VELLICOR_CHROMIUM;
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        } catch {
            // not this one
        }
    }
    throw new Error("No chromium on PATH: install Debian's chromium, or set VELLICOR_CHROMIUM");
}

export async function launch() {
    const profile = mkdtempSync(join(tmpdir(), "vellicor-chromium-"));
    const args = [
        "--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic",
        `--user-data-dir=${profile}`,
    ];
    // Chromium will not start as root with its sandbox on; nobody else loses it.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({
        executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
        protocolTimeout: 240_000,
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// Serves the site at "/" (and more folders under their own paths); requests holds the path of
// every request the server received, bytesSent() counts what it sent (headers included).
export async function startServer(extra = {}) {
    const requests = [];
    const server = await serve({ "/": siteDir, ...extra }, 0, (r) => requests.push(r.url));
    const sockets = [];
    server.on("connection", (socket) => sockets.push(socket));
    const origin = `http://localhost:${server.address().port}`;
    return {
        origin,
        requests,
        bytesSent: () => sockets.reduce((sum, socket) => sum + socket.bytesWritten, 0),
        stop: () => new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
        }),
    };
}

// Records the address of every request of the browser's pages and service workers.
export function recordRequests(browser) {
    const seen = [];
    const watch = async (target) => {
        if (target.type() === "service_worker") {
            const session = await target.createCDPSession();
            session.on("Network.requestWillBeSent", (event) => seen.push(event.request.url));
            await session.send("Network.enable").catch(() => {});
        } else if (target.type() === "page") {
            const page = await target.page();
            page?.on("request", (request) => seen.push(request.url()));
        }
    };
    browser.on("targetcreated", watch);
    for (const target of browser.targets()) watch(target);
    return seen;
}

// How long a wait on the page may take, in ms: only a hang meets it. A busy two-core machine may
// take far longer than puppeteer's 30 s to load the core or to answer, so every wait of a page
// (its loads, reloads and navigations too) has this patience.
export const patience = 180_000;

// A page at the phone's size with the site open, the core ready and the stored games taken in.
export async function openPage(browser, origin) {
    const page = await browser.newPage();
    page.setDefaultTimeout(patience);
    await page.setViewport(phone);
    await page.goto(`${origin}/`);
    await pageReady(page);
    return page;
}

export async function pageReady(page) {
    await page.waitForFunction(() => document.body?.dataset.ready === "true", { timeout: patience });
}

// Chooses file with the page's picker and waits until the page has shown its answer.
export async function choosePicture(page, file) {
    const before = await page.evaluate(() => Number(document.body.dataset.pictures ?? 0));
    const input = await page.$("#picture");
    await input.uploadFile(file);
    await page.waitForFunction((n) => Number(document.body.dataset.pictures ?? 0) > n,
                               { timeout: patience }, before);
}

// Waits until the page's service worker is active and answers the page's requests.
export async function workerInCharge(page) {
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
            await new Promise((done) =>
                navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }));
        }
    });
}
