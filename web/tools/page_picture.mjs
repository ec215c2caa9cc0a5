// Draws the page at a phone's size, showing a screenshot's board with its best move tapped and the
// engine's move once it has thought, into a PNG (for the README). Usage: node page_picture.mjs SCREENSHOT OUT.png [dark]
import { choosePicture, launch, openPage, startServer } from "../tests/browser.mjs";

const [picture, out, look] = process.argv.slice(2);
const server = await startServer();
const browser = await launch();
try {
    const page = await openPage(browser, server.origin);
    if (look === "dark") await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    await choosePicture(page, picture);
    await page.waitForFunction(() => document.getElementById("engine").dataset.state !== "thinking",
                               { timeout: 60_000 });
    await page.click("#moves .move");
    await page.screenshot({ path: out });
} finally {
    await browser.close();
    await server.stop();
}
