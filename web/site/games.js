// Each game's played words as the page keeps them: one game file (the desktop's format) per game
// in the browser's local storage, each written whole under its game's name. Every tab of the page
// shares them: the core reads a game's file afresh whenever it loads or changes the game, and the
// page writes the change back at once, both under one lock of all the tabs (withGames), so that no
// tab writes over the words another played. A stored file the helper cannot read is set aside
// under a key of its own, never written over.
const prefix = "vellicor-helper game ";
const asidePrefix = "vellicor-helper set aside ";
// Held by the tab that reads, changes and writes back a game, so that two tabs saving at once
// take turns: without it, both read the file before either has written, and the second write
// drops the first tab's word.
const gamesLock = "vellicor-helper games";
// The lock alone is not enough: a tab reads local storage from a copy of its own, which hears of
// another tab's write a little after that tab has let the lock go. So every write of games also
// counts itself in writesKey, and the writer holds a lock named for its count (markPrefix and
// the count, shared, as long as the tab lives) before it lets the games go: the next holder
// waits until its copy shows that count.
const writesKey = "vellicor-helper writes";
const markPrefix = "vellicor-helper written ";
// How long a tab waits for its copy to show the last write. Only a copy that will never show it
// (the storage cleared meanwhile) waits that long; the tab then goes on with what it has.
const catchUpMs = 2000;
let releaseMark = null;  // the mark this tab holds
let lastMark = 0;        // the latest mark seen here: a count kept behind it goes past it

// Runs work (a function; it may return a promise, and the lock is held until it settles) once no
// other tab of the page is at its games, after this tab's earlier work, and with this tab's copy
// of the storage showing every write made before; resolves with what work returns. A browser
// without Web Locks runs it at once: each change is then still read, merged and written in one
// task, and only two tabs saving in the same moment can lose a word.
export function withGames(work) {
    if (!navigator.locks?.request) return Promise.resolve().then(work);
    let ran = false;
    return navigator.locks.request(gamesLock, async () => {
        ran = true;
        await caughtUp().catch(() => {});  // no marks to be had: the copy as it is
        const before = writes();
        const result = await work();
        const after = writes();
        if (after !== before) await mark(after);  // before the next holder looks
        return result;
    }).catch((error) => {
        if (ran) throw error;
        return work();  // the browser would not lock (storage off for the page): as without locks
    });
}

// How many times the tabs have written games, as this tab's copy of the storage shows.
function writes() {
    try {
        return Number(localStorage.getItem(writesKey)) || 0;
    } catch {
        return 0;
    }
}

// Counts a write of games, after the games themselves, so that a copy showing the count shows
// them too. A count that cannot be kept costs only the wait for it.
function countWrite() {
    try {
        localStorage.setItem(writesKey, String(Math.max(writes(), lastMark) + 1));
    } catch {
        // the storage is full or off: the games' own write says so
    }
}

async function caughtUp() {
    const { held = [] } = await navigator.locks.query();
    const latest = Math.max(0, ...held.map((lock) => lock.name).filter((name) => name.startsWith(markPrefix))
        .map((name) => Number(name.slice(markPrefix.length)) || 0));
    lastMark = Math.max(lastMark, latest);
    if (writes() >= latest) return;
    await new Promise((done) => {
        const check = () => {
            if (writes() >= latest) finish();
        };
        const finish = () => {
            window.removeEventListener("storage", check);
            clearTimeout(timer);
            done();
        };
        const timer = setTimeout(finish, catchUpMs);
        window.addEventListener("storage", check);
    });
}

// Holds the mark of count until the tab writes again (or closes), then lets the older one go.
function mark(count) {
    return new Promise((marked) => {
        navigator.locks.request(markPrefix + count, { mode: "shared" }, () => {
            const older = releaseMark;
            marked();
            return new Promise((release) => {
                releaseMark = release;
                older?.();
            });
        }).catch(() => marked());  // unmarked, the next holder only waits less
    });
}

// Every stored game file: its key and its text.
export function storedGames() {
    const games = [];
    for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (key?.startsWith(prefix)) games.push({ key, text: localStorage.getItem(key) });
    }
    return games;
}

// The file of game name as stored now, or null.
export function storedGame(name) {
    try {
        return localStorage.getItem(prefix + name);
    } catch {
        return null;  // storage off: the game starts empty, and its writes say why they fail
    }
}

// Whether key (a storage event's; null when the storage was cleared) may be a game's.
export function mayBeGame(key) {
    return key === null || key.startsWith(prefix);
}

// Keeps text as the file of game name; throws when the browser refuses (storage full or off).
export function storeGame(name, text) {
    localStorage.setItem(prefix + name, text);
    countWrite();
}

// Moves the stored file of game name (or under key) aside, so that the game starts afresh
// without losing it.
export function setAsideGame({ name, key = prefix + name }) {
    const text = localStorage.getItem(key);
    if (text === null) return;
    localStorage.setItem(`${asidePrefix}${new Date().toISOString()} ${key.slice(prefix.length)}`, text);
    localStorage.removeItem(key);
    countWrite();
}
