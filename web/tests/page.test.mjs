// The page in a real browser at a phone's size: every shared screenshot reads as the command-line
// tool reads it, on the board shown and in the console's object; a picture without a board says
// why; played words outlive a reload; the page works with the server gone; and no request ever
// leaves for another host.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    choosePicture, launch, openPage, pageReady, patience, recordRequests, root, startServer,
    workerInCharge,
} from "./browser.mjs";
import { tagAsDisplayP3 } from "./display_p3.mjs";

// Empty, as ./run-tests passes it when no folder is named: the folder beside the source tree,
// where CMake looks too.
const screensDir = process.env.VELLICOR_SCREENS_DIR || join(root, "../shared/screens");
const scanTool = process.env.VELLICOR_SCAN ?? join(root, "build/dev/cli/vellicor-scan");
const movesShown = 5;

function pictures(dir) {
    return readdirSync(dir).flatMap((name) => {
        const path = join(dir, name);
        if (statSync(path).isDirectory()) return pictures(path);
        return /\.(png|jpe?g)$/i.test(name) ? [path] : [];
    }).sort();
}

// The tool's JSON line for one picture, as the page must answer for it (exit status 1 for a
// picture it could not read, with the line all the same).
function scanned(path) {
    const run = spawnSync(scanTool, ["--json", "--moves", path], { encoding: "utf8", maxBuffer: 1 << 28 });
    assert.ok(run.status === 0 || run.status === 1, `${scanTool} ${path}: ${run.stderr}`);
    return JSON.parse(run.stdout.trim());
}

// What the page shows of its board and its first moves.
function shownBoard(page) {
    return page.evaluate((count) => ({
        status: document.body.dataset.status,
        message: document.getElementById("status").textContent,
        tiles: [...document.querySelectorAll("#board .tile")].map((tile) => ({
            letter: tile.textContent,
            owner: tile.dataset.owner,
            protected: tile.classList.contains("protected"),
            unsure: tile.classList.contains("unsure"),
        })),
        moves: [...document.querySelectorAll("#moves .move .word")].slice(0, count)
            .map((word) => word.textContent),
    }), movesShown);
}

function ownerShown(tile) {
    return tile.owner ?? (tile.value === 1 ? "none" : "unknown");
}

// Of an error sentence, what follows the file's name: the tool names the path, the page the name.
function reasonOf(error) {
    return error.slice(error.indexOf(": ") + 2);
}

const haveScreens = existsSync(join(screensDir, "TRUTH.tsv"));
// A board with owners and moves, and one of no board at all.
const boardPicture = join(screensDir, "default-640x1136-01.png");
const noBoardPicture = join(screensDir, "devices/device-1125x2436-04.png");
// Tiles read without confidence; two boards of one game, the opponent's move between them.
const unsurePicture = join(screensDir, "devices/device-1125x2436-01.png");
const gamePictures = [join(screensDir, "default-640x960-02.png"),
                      join(screensDir, "themes/theme-640x960-12.png")];

// The command-line tool's role code of a tile as shown.
function ownerCode(tile) {
    const code = { player: "b", opponent: "r", none: "g" }[tile.owner];
    return tile.protected ? code.toUpperCase() : code;
}

// The console's object for bytes given as a picture file, with what the browser's own colour
// conversion would make of them: the sum of the red bytes decoded with the profile applied and
// without.
// type: the file's type ("" for none, which the page decodes by way of a canvas).
function readBytes(page, bytes, name, type) {
    return page.evaluate(async (base64, file, type) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const blob = new Blob([bytes], { type });
        const redSum = async (options) => {
            const bitmap = await createImageBitmap(blob, options);
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext("2d");
            context.drawImage(bitmap, 0, 0);
            const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            let sum = 0;
            for (let i = 0; i < data.length; i += 4) sum += data[i];
            return sum;
        };
        return {
            converted: await redSum({}),
            stored: await redSum({ colorSpaceConversion: "none" }),
            answer: await window.vellicorHelper.readPicture(new File([blob], file, { type })),
        };
    }, bytes.toString("base64"), name, type);
}

// The words of the moves listed.
function listedWords(page) {
    return page.$$eval("#moves .move .word", (words) => words.map((word) => word.textContent));
}

// The played words of the one game stored in page's browser, oldest first.
async function storedPlayed(page) {
    const games = await page.evaluate(() => Object.keys(localStorage)
        .filter((key) => key.startsWith("vellicor-helper game ")).map((key) => localStorage.getItem(key)));
    assert.equal(games.length, 1, "one game stored");
    return games[0].split("\n").filter((line) => line.startsWith("played "))
        .map((line) => line.split(" ").at(-1));
}

function firstMove(page) {
    return page.$eval("#moves .move .word", (word) => word.textContent);
}

// Waits until page has done all it was asked to do with its games: that work runs in turn under
// the games' lock (at once where the browser has no locks).
function settled(page) {
    return page.evaluate(() => navigator.locks?.request("vellicor-helper games", () => {}));
}

// The player turns to tab: it comes to the front, and the think about its board (which waits for
// a frame, so a hidden tab puts it off) is over, so that the list and the board are not drawn
// anew under the next click.
async function turnTo(tab) {
    await tab.bringToFront();
    await tab.waitForFunction(() => document.getElementById("engine").dataset.state !== "thinking",
                              { timeout: patience });
}

// Arms a wait in page for the next write of another tab.
function hearStorage(page) {
    return page.evaluate(() => {
        window.heardStorage = new Promise((heard) => window.addEventListener("storage", heard, { once: true }));
    });
}

// Waits until page has heard another tab's write and has read the game again.
async function heardAndSettled(page) {
    await page.evaluate(() => window.heardStorage);
    await settled(page);
}

describe("the page in headless chromium", { timeout: 900_000 }, () => {
    let browser;
    let server;
    let requests;
    let page;
    const origins = new Set();

    before(async () => {
        assert.ok(existsSync(scanTool), `${scanTool} is built (the dev preset)`);
        server = await startServer(haveScreens ? { "/screens/": screensDir } : {});
        browser = await launch();
        origins.add(server.origin);
        requests = recordRequests(browser);
        page = await openPage(browser, server.origin);
    });

    after(async () => {
        await browser?.close();
        await server?.stop();
    });

    it("answers from the console as vellicor-scan --json --moves does, for every shared screenshot",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const all = pictures(screensDir);
        assert.ok(all.length > 10, "the shared screenshots are found");
        for (const path of all) {
            const expected = scanned(path);
            const name = relative(screensDir, path);
            const answer = await page.evaluate(async (url, file) => {
                const blob = await (await fetch(url)).blob();
                return window.vellicorHelper.readPicture(new File([blob], file, { type: blob.type }));
            }, `/screens/${name}`, name);
            assert.deepEqual(Object.keys(answer).sort(), Object.keys(expected).sort(), name);
            const { file: _shownFile, error: shownError, ...shown } = answer;
            const { file: _scanFile, error: scanError, ...wanted } = expected;
            assert.deepEqual(shown, wanted, name);
            if (scanError !== undefined) assert.equal(reasonOf(shownError), reasonOf(scanError), name);
        }
    });

    it("shows the board and the first moves that vellicor-scan reads, for every shared screenshot",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        for (const path of pictures(screensDir)) {
            const expected = scanned(path);
            const name = relative(screensDir, path);
            await choosePicture(page, path);
            const shown = await shownBoard(page);
            assert.equal(shown.status, expected.status, name);
            if (expected.status !== "scanned") {
                assert.ok(shown.message.includes(reasonOf(expected.error)), `${name}: ${shown.message}`);
                assert.equal(shown.tiles.length, 0, name);
                continue;
            }
            assert.deepEqual(shown.tiles, expected.tiles.map((tile) => ({
                letter: tile.letter, owner: ownerShown(tile), protected: tile.protected,
                unsure: !tile.confident,
            })), name);
            const rows = expected.moves ?? expected.words;
            assert.deepEqual(shown.moves, rows.slice(0, movesShown).map((row) => row.word), name);
        }
    });

    it("says why a file is not a picture", async () => {
        const dir = mkdtempSync(join(tmpdir(), "vellicor-page-"));
        const file = join(dir, "notes.png");
        writeFileSync(file, "not a picture\n");
        await choosePicture(page, file);
        const shown = await shownBoard(page);
        assert.equal(shown.status, "unreadable");
        assert.match(shown.message, /^notes\.png: cannot be read as a picture/);
        assert.equal(shown.tiles.length, 0);
    });

    it("reads a screenshot tagged Display P3 as the same screenshot untagged",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const png = readFileSync(boardPicture);
        for (const type of ["image/png", ""]) {
            const plain = await readBytes(page, png, "plain.png", type);
            const tagged = await readBytes(page, tagAsDisplayP3(png), "p3.png", type);
            assert.notEqual(tagged.converted, tagged.stored, "the browser sees the profile");
            assert.equal(tagged.stored, plain.stored);
            assert.deepEqual({ ...tagged.answer, file: null }, { ...plain.answer, file: null }, type);
            assert.equal(plain.answer.status, "scanned");
        }
    });

    it("keeps a played word over a reload, and takes it back with undo",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        await choosePicture(page, boardPicture);
        await turnTo(page);
        const best = await firstMove(page);
        await page.click("#moves .move");
        await page.click("#moves .move .played");
        await settled(page);
        assert.notEqual(await firstMove(page), best);
        assert.equal(await page.$eval("#undo", (undo) => undo.disabled), false);

        await page.reload();
        await pageReady(page);
        await choosePicture(page, boardPicture);
        await turnTo(page);
        assert.notEqual(await firstMove(page), best, "the played word stays played");
        await page.click("#undo");
        await settled(page);
        assert.equal(await firstMove(page), best);
        assert.equal(await page.$eval("#undo", (undo) => undo.disabled), true);
    });

    it("shows the engine's move on top of the list with its verdict, its tiles when tapped, and drops it once a word is played",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const context = await browser.createBrowserContext();
        try {
            const fresh = await openPage(context, server.origin);
            await choosePicture(fresh, boardPicture);
            const best = await firstMove(fresh);
            await fresh.waitForFunction(() => document.getElementById("engine").dataset.state === "done",
                                        { timeout: patience });
            const engine = await fresh.$eval("#engine", (box) => ({
                word: box.querySelector(".word").textContent,
                verdict: box.querySelector(".verdict").textContent,
                searched: box.querySelector(".searched").textContent,
                above: box.compareDocumentPosition(document.getElementById("moves")) ===
                    Node.DOCUMENT_POSITION_FOLLOWING,
            }));
            assert.match(engine.word, /^[a-z]+$/);
            assert.match(engine.verdict, /^(wins with this move|wins in \d+ whatever the opponent plays|every move loses|a draw with best play|even with best play|(ahead|behind) by about \d+ tiles? with best play|heading for a (win|loss) by about \d+ tiles?)$/);
            assert.match(engine.searched, /^depth \d+ · [\d,]+ positions$/);
            assert.ok(engine.above, "the engine's move comes before the list");
            assert.equal(await firstMove(fresh), best, "the list keeps its own order");

            // Tapped, its tiles are marked on the board in word order, spelling its word.
            await fresh.click("#engine");
            const marked = await fresh.$$eval("#board .tile.used", (tiles) =>
                tiles.map((tile) => ({ order: Number(tile.dataset.order), letter: tile.textContent })));
            const spelled = marked.sort((a, b) => a.order - b.order).map((t) => t.letter).join("");
            assert.equal(spelled, engine.word.toUpperCase());

            // A word played: the engine's answer was about the board before it.
            await fresh.click("#moves .move");
            await fresh.click("#moves .move .played");
            await settled(fresh);
            assert.equal(await fresh.$eval("#engine", (box) => box.hidden), true);
        } finally {
            await context.close();
        }
    });

    // Two tabs of the page on one game, each step in one of them: every word played in either is
    // kept in the stored game, and each tab lists none of them (and lists a word taken back again)
    // once the other has written.
    const twoTabs = [
        { name: "a word played in each tab in turn", steps: [["a", "play"], ["b", "play"]] },
        { name: "two words in one tab, then one in the other",
          steps: [["a", "play"], ["a", "play"], ["b", "play"], ["a", "play"]] },
        { name: "a word taken back in the other tab than the one that played it",
          steps: [["a", "play"], ["b", "play"], ["a", "undo"], ["b", "play"]] },
    ];
    for (const { name, steps } of twoTabs) {
        it(`keeps every played word with two tabs open: ${name}`,
           { skip: !haveScreens && "no shared screenshots" }, async () => {
            const context = await browser.createBrowserContext();
            try {
                const tabs = { a: await openPage(context, server.origin), b: await openPage(context, server.origin) };
                for (const tab of Object.values(tabs)) {
                    await tab.bringToFront();  // a hidden tab draws no frames, which the wait polls on
                    await choosePicture(tab, boardPicture);
                }
                const played = [];
                for (const [at, action] of steps) {
                    const tab = tabs[at];
                    const other = tabs[at === "a" ? "b" : "a"];
                    await hearStorage(other);
                    let undone = null;
                    await turnTo(tab);
                    if (action === "play") {
                        played.push(await firstMove(tab));
                        await tab.click("#moves .move");
                        await tab.click("#moves .move .played");
                    } else {
                        undone = played.pop();
                        await tab.click("#undo");
                    }
                    await heardAndSettled(other);
                    await settled(tab);
                    const step = `${name}, after ${at} ${action}s ${played.join(" ")}`;
                    assert.deepEqual(await storedPlayed(other), played, step);
                    for (const shown of Object.values(tabs)) {
                        const listed = await listedWords(shown);
                        assert.deepEqual(listed.filter((word) => played.includes(word)), [], step);
                        if (undone) assert.ok(listed.includes(undone), `${step}: ${undone} listed again`);
                    }
                }
            } finally {
                await context.close();
            }
        });
    }

    // Both tabs tap Played in the same moment, round after round: the two read-merge-writes take
    // turns, and the second reads the file with the first one's word in it.
    it("keeps both words when two tabs play at the same moment",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const context = await browser.createBrowserContext();
        try {
            const tabs = [await openPage(context, server.origin), await openPage(context, server.origin)];
            for (const tab of tabs) {
                await tab.bringToFront();
                await choosePicture(tab, boardPicture);
            }
            const played = [];
            for (let round = 0; round < 3; ++round) {
                // Two words of which neither begins the other, so that both stay playable.
                const [first, ...others] = await listedWords(tabs[0]);
                const second = others.find((word) => !word.startsWith(first) && !first.startsWith(word));
                for (const [tab, word] of [[tabs[0], first], [tabs[1], second]]) {
                    const rows = await listedWords(tab);
                    await turnTo(tab);  // a hidden tab draws no frames, which a click waits for
                    await tab.click(`#moves .move:nth-child(${rows.indexOf(word) + 1})`);
                    await hearStorage(tab);
                }
                played.push(first, second);
                await Promise.all(tabs.map((tab) => tab.$eval("#moves .move .played", (button) => button.click())));
                for (const tab of tabs) await heardAndSettled(tab);
                const step = `round ${round}: ${first} and ${second} played at once`;
                for (const tab of tabs) {
                    assert.deepEqual((await storedPlayed(tab)).sort(), [...played].sort(), step);
                    assert.deepEqual((await listedWords(tab)).filter((word) => played.includes(word)), [], step);
                }
            }
        } finally {
            await context.close();
        }
    });

    it("keeps a played word where the browser has no Web Locks",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const context = await browser.createBrowserContext();
        try {
            const tab = await context.newPage();
            await tab.evaluateOnNewDocument(() => {
                Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined, configurable: true });
            });
            tab.setDefaultTimeout(patience);
            await tab.goto(`${server.origin}/`);
            await pageReady(tab);
            assert.equal(await tab.evaluate(() => navigator.locks), undefined);
            await choosePicture(tab, boardPicture);
            await turnTo(tab);
            const best = await firstMove(tab);
            await tab.click("#moves .move");
            await tab.click("#moves .move .played");
            assert.deepEqual(await storedPlayed(tab), [best]);
            assert.equal((await listedWords(tab)).includes(best), false);
            await tab.click("#undo");
            assert.deepEqual(await storedPlayed(tab), []);
            assert.equal(await firstMove(tab), best);
        } finally {
            await context.close();
        }
    });

    it("sets a stored game that it cannot read aside, and keeps its text", async () => {
        const key = "vellicor-helper game CATSZDOGEZQQQQQQQQQQQQQQQ";
        const text = "vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nplayed nobody clicked cat\n";
        await page.evaluate((k, t) => localStorage.setItem(k, t), key, text);
        await page.reload();
        await pageReady(page);
        const stored = await page.evaluate(() => ({ ...localStorage }));
        assert.equal(stored[key], undefined);
        const aside = Object.keys(stored).filter((k) => k.startsWith("vellicor-helper set aside "));
        assert.equal(aside.length, 1);
        assert.ok(aside[0].endsWith(" CATSZDOGEZQQQQQQQQQQQQQQQ"), aside[0]);
        assert.equal(stored[aside[0]], text);
    });

    it("gives the reason for a picture without a board",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        await choosePicture(page, noBoardPicture);
        const shown = await shownBoard(page);
        assert.equal(shown.status, "no-board");
        assert.match(shown.message, /no board found/);
    });

    it("works with the server stopped once the page has been opened",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const own = await startServer();
        origins.add(own.origin);
        const offline = await openPage(browser, own.origin);
        await workerInCharge(offline);
        await own.stop();
        await offline.reload();
        await pageReady(offline);
        await choosePicture(offline, boardPicture);
        assert.equal((await shownBoard(offline)).status, "scanned");
        assert.ok((await shownBoard(offline)).moves.length > 0);
        await offline.close();
    });

    it("corrects an unsure tile with the letter typed, and searches the board as corrected",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        await choosePicture(page, unsurePicture);
        await turnTo(page);
        const before = await shownBoard(page);
        const tile = before.tiles.findIndex((t) => t.unsure);
        assert.ok(tile >= 0, "the picture has a tile read without confidence");
        const letter = before.tiles[tile].letter === "E" ? "S" : "E";
        await page.click(`#board .tile:nth-child(${tile + 1})`);
        await page.type("#letter", letter.toLowerCase());
        await settled(page);
        const after = await shownBoard(page);
        assert.equal(after.tiles[tile].letter, letter);
        assert.equal(after.tiles[tile].unsure, false);
        const letters = after.tiles.map((t) => t.letter).join("");
        const typed = spawnSync(scanTool, ["--json", "--moves", "--board", letters, "--owners",
                                           after.tiles.map(ownerCode).join("")], { encoding: "utf8", maxBuffer: 1 << 28 });
        const expected = JSON.parse(typed.stdout);
        assert.deepEqual(after.moves, expected.moves.slice(0, movesShown).map((m) => m.word));
    });

    it("says what was played since the game's last screenshot",
       { skip: !haveScreens && "no shared screenshots" }, async () => {
        const context = await browser.createBrowserContext();
        try {
            const fresh = await openPage(context, server.origin);
            const [earlier, later] = gamePictures;
            const lines = spawnSync(scanTool, ["--json", "--moves", earlier, later],
                                    { encoding: "utf8", maxBuffer: 1 << 28 }).stdout.trim().split("\n");
            const inferred = JSON.parse(lines[1]).inferred;
            assert.ok(inferred?.words.length > 1, "the tool reads the move");
            await choosePicture(fresh, earlier);
            await choosePicture(fresh, later);
            await turnTo(fresh);
            const message = (await shownBoard(fresh)).message;
            assert.ok(message.includes("Which word was the opponent's move?"), message);
            const choices = await fresh.$$eval("#choices button", (all) => all.map((b) => b.textContent));
            assert.deepEqual(choices, inferred.words);
            await fresh.click("#choices button");
            await settled(fresh);
            assert.ok((await shownBoard(fresh)).message.includes(`played ${inferred.words[0].toUpperCase()}`));
            assert.equal(await fresh.$$eval("#choices button", (all) => all.length), 0);
        } finally {
            await context.close();
        }
    });

    it("reads a picture shared to the page", { skip: !haveScreens && "no shared screenshots" },
       async () => {
        const shared = await openPage(browser, server.origin);
        await workerInCharge(shared);
        await shared.evaluate(() => {
            // What the system's share sheet sends: the manifest's share_target form.
            const form = Object.assign(document.createElement("form"),
                                       { method: "post", action: "share", enctype: "multipart/form-data" });
            form.append(Object.assign(document.createElement("input"), { type: "file", name: "picture" }));
            document.body.append(form);
        });
        await (await shared.$("form input[name=picture]")).uploadFile(boardPicture);
        await Promise.all([shared.waitForNavigation(), shared.$eval("form", (form) => form.submit())]);
        await shared.waitForFunction(() => Number(document.body.dataset.pictures ?? 0) > 0, { timeout: patience });
        const shown = await shownBoard(shared);
        assert.equal(shown.status, "scanned");
        assert.deepEqual(shown.moves, scanned(boardPicture).moves.slice(0, movesShown).map((m) => m.word));
        await shared.close();
    });

    it("makes no request to any other host", () => {
        assert.ok(requests.length > 0, "the requests are recorded");
        const elsewhere = requests.filter((url) =>
            !/^(blob|data):/.test(url) && ![...origins].some((origin) => url.startsWith(`${origin}/`)));
        assert.deepEqual(elsewhere, []);
    });
});
