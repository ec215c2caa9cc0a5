// The page: a screenshot in (picker, drop, paste, or shared to the page), the board as read and
// the ranked moves out; a move marked played is kept with its game. Main thread only.
import { Helper } from "./core.js";
import { mayBeGame, setAsideGame, storedGame, storedGames, storeGame, withGames } from "./games.js";

const rowsShown = 30;
// What the engine thinks about each board: the page's thread waits that long, once the list is
// on screen (a phone has no core to spare for a thread of its own here).
const thinkSeconds = 1;
const $ = (id) => document.getElementById(id);
const ready = Helper.load();

// For scripts and the console: the command-line tool's object for a picture, nothing remembered.
window.vellicorHelper = {
    ready: ready.then(() => true),
    readPicture: async (blob) => (await ready).readPicture(blob),
};

let helper = null;
let report = null;    // the board on screen, as the core last answered for it
let chosen = null;    // the move (or word) tapped, by index in the list, or "engine"
let thinking = false; // the engine is about to think about the board on screen
let editing = null;   // the unsure tile being corrected
let shownRows = rowsShown;
let pictures = 0;     // pictures shown, so that waiting scripts can tell a new answer

start();

async function start() {
    try {
        helper = await ready;
    } catch (error) {
        say(`The helper cannot start: ${error.message || error}.`);
        return;
    }
    // Once the page's own files have arrived, so that the worker keeps them from the browser's
    // cache rather than fetching them again.
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js");
    await withGames(() => {
        for (const { key, text } of storedGames()) {
            if (!helper.readableGame(text)) setAsideGame({ key });
        }
    });
    helper.readGamesWith(storedGame);
    helper.showRows(rowsShown);
    wireInputs();
    say("Choose a screenshot of the game.");
    document.body.dataset.ready = "true";
    const shared = await takeSharedPicture();
    if (shared) await showPicture(shared);
}

function wireInputs() {
    $("picture").addEventListener("change", (event) => {
        const [file] = event.target.files;
        event.target.value = "";
        if (file) showPicture(file);
    });
    const drop = document.body;
    drop.addEventListener("dragover", (event) => event.preventDefault());
    drop.addEventListener("drop", (event) => {
        event.preventDefault();
        const file = [...event.dataTransfer.files].find((f) => f.type.startsWith("image/"));
        if (file) showPicture(file);
    });
    document.addEventListener("paste", (event) => {
        const item = [...event.clipboardData.items].find((i) => i.type.startsWith("image/"));
        if (item) showPicture(item.getAsFile());
    });
    $("undo").addEventListener("click", () => withGames(() => update(helper.undo(), { think: true })));
    const engine = $("engine");
    engine.addEventListener("click", () => choose("engine"));
    engine.addEventListener("keydown", (event) => {
        if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            choose("engine");
        }
    });
    $("more").addEventListener("click", () => {
        shownRows += rowsShown;
        withGames(() => update(helper.showRows(shownRows)));
    });
    const letter = $("letter");
    letter.addEventListener("input", () => {
        const typed = letter.value.toUpperCase();
        letter.value = "";
        if (editing !== null && /^[A-Z]$/.test(typed)) {
            const tile = editing;
            stopEditing();
            withGames(() => update(helper.correctTile(tile, typed), { think: true }));
        }
    });
    letter.addEventListener("keydown", (event) => {
        if (event.key === "Escape") stopEditing();
    });
    letter.addEventListener("blur", () => stopEditing());
    // Another tab of the page played (or took back) a word: its game's words are read again, so
    // that this tab lists what is still playable. A tab that was hidden may have missed one.
    window.addEventListener("storage", (event) => {
        if (mayBeGame(event.key)) rereadGame();
    });
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible") rereadGame();
    });
}

function rereadGame() {
    withGames(() => {
        const answer = helper.rereadGame();
        if (!answer) return;
        chosen = null;  // the rows moved
        update(answer, { think: true });
    });
}

// A picture shared to the page arrives through the service worker, which keeps it for one read.
async function takeSharedPicture() {
    if (!new URLSearchParams(location.search).has("shared") || !("caches" in window)) return null;
    history.replaceState(null, "", location.pathname);
    const cache = await caches.open("vellicor-helper-shared");
    const response = await cache.match("shared-picture");
    if (!response) return null;
    await cache.delete("shared-picture");
    const blob = await response.blob();
    const name = decodeURIComponent(response.headers.get("X-File-Name") || "");
    return new File([blob], name, { type: blob.type });
}

async function showPicture(file) {
    performance.mark("picture-chosen");
    say(`Reading ${file.name || "the picture"}…`);
    // The lock from before the picture is decoded: the core has one picture buffer.
    await withGames(async () => {
        if (shownRows !== rowsShown) {
            shownRows = rowsShown;
            helper.showRows(shownRows);
        }
        const answer = await helper.readPicture(file, { remember: true });
        chosen = null;
        stopEditing();
        ++pictures;
        update(answer.status === "scanned" ? answer : { ...answer, tiles: [] }, { think: true });
    });
    performance.measure("picture-shown", "picture-chosen");
}

// Shows answer (null: nothing changed) and keeps the game's played words. think: the board may
// be a new one, on which it is the player's move: the engine thinks about it once it is shown.
// Called under withGames, as the call to the core that answered, so that the change is written
// before another tab reads the game; keep: false for an answer that changed no game.
function update(answer, { think = false, keep = true } = {}) {
    if (!answer) return;
    report = answer;
    if (chosen === "engine" && !report.engine) chosen = null;
    thinking = think && report.status === "scanned" && report.moves?.length > 0;
    if (keep) keepGame();
    render();
    if (thinking) thinkSoon(report);
}

// Two frames on: the list and the engine's "thinking" line are on screen before the page's
// thread thinks. A board shown since has its own think asked for. The think changes no game, so
// it takes no lock: another tab's word is not kept waiting that long.
function thinkSoon(about) {
    requestAnimationFrame(() => setTimeout(() => {
        if (report !== about) return;
        try {
            update(helper.think(thinkSeconds), { keep: false });
        } catch (error) {
            // The list stands without the engine; the strip says why.
            thinking = false;
            const box = $("engine");
            box.hidden = false;
            box.dataset.state = "failed";
            box.replaceChildren(span("badge", "Engine"),
                                span("searched", `cannot think here: ${error?.message ?? error}`));
        }
    }, 0));
}

// Written at once, still under the lock that the core read the game under (withGames), so that
// no other tab changes the game in between.
function keepGame() {
    for (const game of helper.takeWrittenGames()) {
        try {
            if (game.setAside) {
                setAsideGame({ name: game.name });
                game.setAside = false;
            }
            storeGame(game.name, game.text);
        } catch (error) {
            helper.keepUnstored(game);
            report.storageProblem = `The played words cannot be kept on this device: ${error.message}.`;
        }
    }
}

function render() {
    say(statusText(report));
    $("undo").disabled = !(report.page?.played.length > 0);
    renderChoices();
    renderBoard();
    renderEngine();
    renderMoves();
    document.body.dataset.pictures = pictures;
    document.body.dataset.status = report.status;
}

function statusText(answer) {
    if (answer.status !== "scanned") return answer.error;
    const lines = [];
    if (answer.storageProblem) lines.push(answer.storageProblem);
    if (answer.page.line) lines.push(answer.page.line);
    if (answer.page.unsure.length > 0) {
        lines.push("Tiles marked ? were not read with confidence: tap one and type its letter.");
    }
    if (answer.moves === null) lines.push("Who holds each tile is not known: the words are listed.");
    else if (answer.moves.length === 0) lines.push("No move on this board.");
    return lines.join(" ") || "Tap a move to see its tiles.";
}

// The words that may have made the last move, when more than one fits: the player says which.
function renderChoices() {
    const choices = $("choices");
    choices.replaceChildren(...(report.page?.choices ?? []).map((word) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = word;
        button.addEventListener("click", () => withGames(() => update(helper.choose(word), { think: true })));
        return button;
    }));
}

function renderBoard() {
    const board = $("board");
    board.replaceChildren();
    const marked = chosenTiles();
    report.tiles.forEach((tile, index) => {
        const cell = document.createElement("button");
        cell.type = "button";
        cell.className = "tile";
        cell.textContent = tile.letter;
        cell.dataset.owner = tile.owner ?? (tile.value === 1 ? "none" : "unknown");
        if (tile.protected) cell.classList.add("protected");
        const unsure = report.page.unsure.includes(index);
        if (unsure) cell.classList.add("unsure");
        if (report.page.corrected.includes(index)) cell.classList.add("corrected");
        if (editing === index) cell.classList.add("editing");
        const order = marked.indexOf(index);
        if (order >= 0) {
            cell.classList.add("used");
            cell.dataset.order = order + 1;
        }
        cell.setAttribute("aria-label", tileLabel(tile, index, unsure));
        cell.addEventListener("click", () => startEditing(index));
        board.append(cell);
    });
}

function tileLabel(tile, index, unsure) {
    const name = "ABCDE"[index % 5] + (Math.floor(index / 5) + 1);
    const owner = tile.owner === "player" ? "yours" : tile.owner === "opponent" ? "the opponent's" : "unclaimed";
    return `${name} ${tile.letter}, ${owner}${tile.protected ? ", protected" : ""}` +
        `${unsure ? ", not read with confidence" : ""}`;
}

function chosenTiles() {
    if (chosen === "engine") return report.engine?.move?.tiles ?? [];
    if (chosen === null || !report.moves) return [];
    return report.moves[chosen]?.tiles ?? [];
}

// The engine's choice on top of the list, which keeps its own order: its move, its verdict in
// plain words and how far it searched; tapped, its tiles on the board and, when the list holds
// the move, its Played button.
function renderEngine() {
    const box = $("engine");
    const engine = report.engine;
    box.hidden = !thinking && !engine;
    box.classList.toggle("chosen", chosen === "engine");
    if (thinking) {
        box.dataset.state = "thinking";
        box.replaceChildren(span("badge", "Engine"), span("searched", `thinking for ${thinkSeconds} s…`));
        return;
    }
    if (!engine) {
        delete box.dataset.state;
        box.replaceChildren();
        return;
    }
    box.dataset.state = "done";
    const verdict = span(`verdict ${engine.verdict ?? ""}`, report.page.engineVerdict);
    const searched = span("searched", `depth ${engine.depth} · ${engine.nodes.toLocaleString("en")} positions`);
    box.replaceChildren(span("badge", "Engine"), span("word", engine.move?.word ?? "pass"), verdict, searched);
    const row = engineRow();
    if (chosen === "engine" && row >= 0) box.append(playedButton(row));
}

// The list's row of the engine's move (its word on its tiles), or -1.
function engineRow() {
    const move = report.engine?.move;
    if (!move || !report.moves) return -1;
    const same = (a, b) => a.length === b.length && [...a].sort().every((t, i) => t === [...b].sort()[i]);
    return report.moves.findIndex((row) => row.word === move.word && same(row.tiles, move.tiles));
}

function startEditing(tile) {
    if (!report.page.unsure.includes(tile) && !report.page.corrected.includes(tile)) return;
    editing = tile;
    renderBoard();
    const letter = $("letter");
    letter.hidden = false;
    letter.focus();
}

function stopEditing() {
    if (editing === null) return;
    editing = null;
    $("letter").hidden = true;
    if (report) renderBoard();
}

function renderMoves() {
    const list = $("moves");
    list.replaceChildren();
    const rows = listedRows();
    rows.forEach((row, index) => list.append(moveRow(row, index)));
    const found = report.moves ? report.page?.movesFound : report.page?.wordsFound;
    $("more").hidden = !(found > rows.length);
}

function moveRow(row, index) {
    const item = document.createElement("li");
    item.className = "move";
    if (index === chosen) item.classList.add("chosen");
    const word = document.createElement("span");
    word.className = "word";
    word.textContent = row.word;
    item.append(word);
    if (report.moves) {
        item.append(span("after", tileCounts(row)));
        if (row.wins) item.append(span("mark win", "wins"));
        if (row.reply) {
            const reply = span("reply", `their reply ${row.reply.word.toUpperCase()}: ${tileCounts(row.reply)}`);
            if (report.page.opponentWins.includes(index)) reply.classList.add("loses");
            item.append(reply);
        } else if (report.page.opponentWins.includes(index)) {
            item.append(span("reply loses", "their reply"));  // none searched, but one wins
        }
    } else {
        item.append(span("after", `+${row.score}`));
    }
    item.tabIndex = 0;
    item.addEventListener("click", () => choose(index));
    if (index === chosen) item.append(playedButton(index));
    return item;
}

function playedButton(index) {
    const played = document.createElement("button");
    played.type = "button";
    played.className = "played";
    played.textContent = "Played";
    played.addEventListener("click", (event) => {
        event.stopPropagation();
        chosen = null;
        const tapped = listedRows()[index];
        withGames(() => {
            // Another tab's word, read meanwhile, may have moved the row or taken it.
            const row = listedRows().findIndex((now) => sameRow(now, tapped));
            if (row >= 0) update(helper.playRow(row));
            else render();
        });
    });
    return played;
}

// The rows of the list on screen: its moves, or its words while the owners are not known.
function listedRows() {
    return report.moves ?? report.words ?? [];
}

function sameRow(a, b) {
    return a.word === b.word && String(a.tiles) === String(b.tiles);
}

// The tiles each side holds after a play.
function tileCounts(play) {
    return `you ${play.player} · them ${play.opponent}`;
}

function span(className, text) {
    const element = document.createElement("span");
    element.className = className;
    element.textContent = text;
    return element;
}

function choose(index) {
    chosen = chosen === index ? null : index;
    renderBoard();
    renderEngine();
    renderMoves();
}

function say(text) {
    $("status").textContent = text;
}
