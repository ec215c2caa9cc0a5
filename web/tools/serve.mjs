// Serves a built site folder on localhost, compressed as a static host would, and prints its
// address. Usage: node serve.mjs SITE_DIR [PORT]   (PORT 0, the default, takes a free one)
// serve(folders, port) serves several folders, each under its own path ("/": the site).
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import { gzipSync } from "node:zlib";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
};

// Each file's tag and compressed form, made once: the folders do not change while they are served.
const madeOnce = new Map();
function prepared(file, body) {
    if (!madeOnce.has(file)) {
        const hash = createHash("sha256").update(body).digest("base64url").slice(0, 22);
        madeOnce.set(file, { tag: `"${hash}"`, compressed: gzipSync(body, { level: 9 }) });
    }
    return madeOnce.get(file);
}

// The file a request's path names, or null when it lies outside every folder.
function fileOf(folders, path) {
    const mount = Object.keys(folders).filter((m) => path.startsWith(m))
        .sort((a, b) => b.length - a.length)[0];
    if (mount === undefined) return null;
    const base = normalize(folders[mount]) + sep;
    const rest = path.slice(mount.length);
    const file = normalize(join(base, rest === "" || rest.endsWith("/") ? rest + "index.html" : rest));
    return file.startsWith(base) ? file : null;
}

export function serve(folders, port = 0, onRequest = () => {}) {
    if (typeof folders === "string") folders = { "/": folders };
    const server = createServer(async (request, response) => {
        onRequest(request);
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        } catch {
            path = "";
        }
        const file = fileOf(folders, path);
        const reading = request.method === "GET" || request.method === "HEAD";
        if (!reading || file === null) {
            response.writeHead(reading ? 403 : 405).end();
            return;
        }
        let body;
        try {
            body = await readFile(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        // Revalidated on every use, and answered with no body when unchanged: the service
        // worker's copy of what the page has just fetched costs no second transfer.
        const { tag, compressed } = prepared(file, body);
        const headers = {
            "Content-Type": types[extname(file)] ?? "application/octet-stream",
            "Cache-Control": "no-cache",
            ETag: tag,
            Vary: "Accept-Encoding",
        };
        if (request.headers["if-none-match"] === tag) {
            response.writeHead(304, headers).end();
            return;
        }
        if (/\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
            body = compressed;
            headers["Content-Encoding"] = "gzip";
        }
        response.writeHead(200, headers).end(request.method === "HEAD" ? undefined : body);
    });
    return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [root, port] = process.argv.slice(2);
    const server = await serve(root, Number(port ?? 0));
    console.log(`Vellicor Helper's page: http://localhost:${server.address().port}/`);
}
