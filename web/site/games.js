// Each game's played words as the page keeps them: one game file (the desktop's format) per game
// in the browser's local storage, each written whole under its game's name.
const prefix = "vellicor-helper game ";

// Every stored game file's text.
export function storedGames() {
    const texts = [];
    for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (key?.startsWith(prefix)) texts.push(localStorage.getItem(key));
    }
    return texts;
}

// Keeps text as the file of game name; throws when the browser refuses (storage full or off).
export function storeGame(name, text) {
    if (text) localStorage.setItem(prefix + name, text);
    else localStorage.removeItem(prefix + name);
}
