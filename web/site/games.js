// Each game's played words as the page keeps them: one game file (the desktop's format) per game
// in the browser's local storage, each written whole under its game's name. Every tab of the page
// shares them: the core reads a game's file afresh whenever it loads or changes the game, and the
// page writes the change back at once, so that no tab writes over the words another played. A
// stored file the helper cannot read is set aside under a key of its own, never written over.
const prefix = "vellicor-helper game ";
const asidePrefix = "vellicor-helper set aside ";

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
}

// Moves the stored file of game name (or under key) aside, so that the game starts afresh
// without losing it.
export function setAsideGame({ name, key = prefix + name }) {
    const text = localStorage.getItem(key);
    if (text === null) return;
    localStorage.setItem(`${asidePrefix}${new Date().toISOString()} ${key.slice(prefix.length)}`, text);
    localStorage.removeItem(key);
}
