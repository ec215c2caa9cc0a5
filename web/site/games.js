// Each game's played words as the page keeps them: one game file (the desktop's format) per game
// in the browser's local storage, each written whole under its game's name. A stored file the
// helper cannot read is set aside under a key of its own, never written over.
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

// Keeps text as the file of game name; throws when the browser refuses (storage full or off).
export function storeGame(name, text) {
    localStorage.setItem(prefix + name, text);
}

// Moves the stored file under key aside, so that the game starts afresh without losing it.
export function setAsideGame(key) {
    const text = localStorage.getItem(key);
    localStorage.setItem(`${asidePrefix}${new Date().toISOString()} ${key.slice(prefix.length)}`, text);
    localStorage.removeItem(key);
}
