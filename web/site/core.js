// The core in WebAssembly, behind promises: the module and the word image loaded once, then
// pictures in and the command-line tool's JSON objects out. One Helper per page; its calls run on
// the page's thread one at a time, as the core's session expects.
import createVellicorCore from "./vellicor-core.js";
import { decodePicture } from "./picture.js";

const wordImageFile = "en.words-image";

export class Helper {
    constructor(module, session) {
        this.module = module;
        this.session = session;
    }

    // Resolves when the module runs and the dictionary holds the word image's words.
    static async load() {
        const [module, image] = await Promise.all([
            createVellicorCore(),
            fetch(wordImageFile).then((response) => {
                if (!response.ok) throw new Error(`${wordImageFile}: ${response.status}`);
                return response.arrayBuffer();
            }),
        ]);
        const session = new module.PageSession();
        const at = session.wordImageBuffer(image.byteLength);
        module.HEAPU8.set(new Uint8Array(image), at);
        if (!session.openWordImage()) throw new Error(`${wordImageFile} is damaged`);
        return new Helper(module, session);
    }

    // The picture's line of `vellicor-scan --json --moves` as an object. remember: the picture
    // becomes the board on screen, with its game's played words and the move since its last board.
    async readPicture(blob, { remember = false } = {}) {
        const file = blob.name ?? "";
        // The heap may grow when the buffer is made: its view is taken afresh after.
        const bufferFor = (width, height) => {
            const at = this.session.pictureBuffer(width, height);
            return this.module.HEAPU8.subarray(at, at + width * height * 4);
        };
        try {
            await decodePicture(blob, bufferFor);
        } catch (error) {
            const name = file || "the picture";
            return {
                file: file || null,
                status: "unreadable",
                error: `${name}: cannot be read as a picture: ${error.message || error}.`,
            };
        }
        return JSON.parse(this.session.readPicture(file, remember));
    }

    // The calls below change the board on screen and answer with it anew (null without one).
    correctTile(tile, letter) { return parsed(this.session.correctTile(tile, letter)); }
    // The player played the word of row (as listed).
    playRow(row) { return parsed(this.session.playRow(row)); }
    // The player says which of the words that fit the last move ("page"'s "choices") was played.
    choose(word) { return parsed(this.session.choose(word)); }
    undo() { return parsed(this.session.undo()); }
    current() { return parsed(this.session.current()); }
    // The engine's answer about the board on screen after thinking seconds (the page waits that
    // long): the tool's "engine" key, and "page"'s "engineVerdict" in plain words.
    think(seconds) { return parsed(this.session.think(seconds)); }
    // The board on screen listing at most rows words and moves (the rest counted in "page").
    showRows(rows) { return parsed(this.session.showRows(rows)); }

    // Game files as the page keeps them, one text per game. readStored(name): the stored file of
    // a game as it is now, or null; asked whenever a game is loaded or changed...
    readGamesWith(readStored) { this.session.readGamesWith(readStored); }
    // ...those written since the last call, [{name, text, setAside}], to keep at once (setAside:
    // the stored file they replace is set aside first)...
    takeWrittenGames() { return JSON.parse(this.session.takeWrittenGames()); }
    // ...and one the browser refused, kept here and offered again with the next change.
    keepUnstored({ name, text, setAside }) { this.session.keepUnstored(name, text, setAside); }
    // Whether a stored file can be read (one that cannot is set aside).
    readableGame(text) { return this.module.PageSession.readableGame(text); }
    // The board on screen anew when another tab changed its game's played words (else null).
    rereadGame() { return parsed(this.session.rereadGame()); }
}

function parsed(text) {
    return text ? JSON.parse(text) : null;
}
