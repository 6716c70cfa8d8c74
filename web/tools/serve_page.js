#!/usr/bin/env node
// Serves the web page's folder on 127.0.0.1 only, as any static web server
// would (a course site's, for one), and prints its address on a line of its own:
//   node serve_page.js FOLDER [--port N]     (N = 0: any free port; default 8021)
// GET and HEAD of the folder's own files, nothing else. Node.js 18 or later.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const kTypes = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml", ".png": "image/png", ".wasm": "application/wasm", ".txt": "text/plain; charset=utf-8"
};

function serve(folder, port, onListening) {
    const root = fs.realpathSync(folder);
    const server = http.createServer((request, response) => {
        if (request.method !== "GET" && request.method !== "HEAD") {
            response.writeHead(405, {Allow: "GET, HEAD"});
            response.end();
            return;
        }
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        } catch (error) {
            response.writeHead(400);
            response.end();
            return;
        }
        if (name.endsWith("/")) name += "index.html";
        const file = path.join(root, path.normalize(name));
        let real;
        try {
            real = fs.realpathSync(file);
        } catch (error) {
            real = null;
        }
        // Only the folder's own files: a path that leads out of it is not found.
        if (!real || (real !== root && !real.startsWith(root + path.sep)) || !fs.statSync(real).isFile()) {
            response.writeHead(404, {"Content-Type": "text/plain; charset=utf-8"});
            response.end("Not found\n");
            return;
        }
        response.writeHead(200, {"Content-Type": kTypes[path.extname(real)] || "application/octet-stream",
                                 "Content-Length": fs.statSync(real).size, "X-Content-Type-Options": "nosniff"});
        if (request.method === "HEAD") response.end();
        else fs.createReadStream(real).pipe(response);
    });
    server.listen(port, "127.0.0.1", () => onListening(server, "http://127.0.0.1:" + server.address().port + "/"));
    return server;
}

if (require.main === module) {
    const argv = process.argv.slice(2);
    const folder = argv[0];
    const portAt = argv.indexOf("--port");
    const port = portAt >= 0 ? Number(argv[portAt + 1]) : 8021;
    if (!folder || !fs.existsSync(path.join(folder, "index.html")) || !Number.isInteger(port) || port < 0) {
        process.stderr.write("usage: serve_page.js FOLDER [--port N]  (FOLDER holds the page's index.html)\n");
        process.exit(2);
    }
    const server = serve(folder, port, (running, address) => {
        process.stderr.write("The web page is served at this address until Ctrl+C:\n");
        process.stdout.write(address + "\n");
    });
    server.on("error", (error) => {
        process.stderr.write("serve_page.js: " + error.message + "\n");
        process.exit(1);
    });
}

module.exports = {serve};
