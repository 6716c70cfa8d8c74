#!/usr/bin/env node
// Puts the web page together into one folder of static files:
//   node assemble_page.js --sources web/page --engine <merivo_page_engine.js>
//        --translations ui/translations --version 5.0 --out <folder>
// - texts.js: the translations of every text the page shows, taken from the
//   window's translation files (merivo_<language>.ts): each qsTranslate()
//   of the page's scripts and every engine text (context "merivo"). A page
//   text that some translation lacks, or has unfinished, fails the build.
// - engine.js: the engine's worker (emscripten's module factory followed by
//   engine_worker.js) as a text, and its WebAssembly in Base64, so that the
//   page starts its worker from a local file as from a web server.
// - index.html with its Content-Security-Policy and its scripts, merivo.css
//   and the page's scripts.
// The folder's whole size is printed; more than the page may weigh fails.
// Node.js 18 or later, nothing but its own modules.
"use strict";

const fs = require("fs");
const path = require("path");

// Nothing but the page's own files: no other origin, no request of any kind
// (the engine comes inside engine.js), no inline script or style, no plugin,
// no form sent anywhere. WebAssembly needs 'wasm-unsafe-eval', the worker
// made from engine.js a blob: URL, and the PNG made from the chart's drawing
// a blob: image.
const kContentSecurityPolicy = [
    "default-src 'none'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "worker-src blob:",
    "style-src 'self'",
    "img-src blob:",
    "connect-src 'none'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
].join("; ");

// The page's scripts in the order they are loaded; engine_worker.js runs in
// the worker, inside engine.js.
const kPageScripts = ["translation.js", "captions.js", "downloads.js", "engine_client.js", "form.js", "line_list.js",
                      "results.js", "chart.js", "picture_export.js", "main.js"];
const kWorkerScript = "engine_worker.js";
const kMaximumBytes = 1500000;

function fail(message) {
    process.stderr.write("assemble_page: " + message + "\n");
    process.exit(1);
}

function options() {
    const values = {};
    const argv = process.argv.slice(2);
    for (let k = 0; k < argv.length; k += 2) {
        if (!argv[k].startsWith("--") || k + 1 >= argv.length) fail("usage: see the head of this file");
        values[argv[k].slice(2)] = argv[k + 1];
    }
    for (const name of ["sources", "engine", "translations", "version", "out"]) {
        if (!values[name]) fail("--" + name + " is missing");
    }
    return values;
}

function xmlText(text) {
    return text.replace(/&(lt|gt|amp|apos|quot|#x[0-9a-fA-F]+|#[0-9]+);/g, (whole, name) => {
        const named = {lt: "<", gt: ">", amp: "&", apos: "'", quot: '"'};
        if (named[name] !== undefined) return named[name];
        return String.fromCodePoint(name[1] === "x" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
    });
}

// A Qt .ts file as a map "context\u0004source" → translation; unfinished and
// vanished entries are left out.
function readTranslation(file) {
    const text = fs.readFileSync(file, "utf8");
    const table = new Map();
    const contexts = text.match(/<context>[\s\S]*?<\/context>/g) || [];
    for (const context of contexts) {
        const name = xmlText((context.match(/<name>([\s\S]*?)<\/name>/) || fail(file + ": a context without a name"))[1]);
        for (const message of context.match(/<message[^>]*>[\s\S]*?<\/message>/g) || []) {
            const source = message.match(/<source>([\s\S]*?)<\/source>/);
            const translation = message.match(/<translation(\s+type="([^"]*)")?\s*>([\s\S]*?)<\/translation>/);
            if (!source || !translation || translation[2]) continue;
            table.set(name + "\u0004" + xmlText(source[1]), xmlText(translation[3]));
        }
    }
    return table;
}

// Every qsTranslate("context", "text") of a script, its two strings as
// JavaScript reads them.
function translatedTexts(script, file) {
    const literal = '"(?:[^"\\\\\\n]|\\\\.)*"';
    const call = new RegExp("qsTranslate\\(\\s*(" + literal + ")\\s*,\\s*(" + literal + ")\\s*\\)", "g");
    const keys = [];
    for (const match of script.matchAll(call)) keys.push(JSON.parse(match[1]) + "\u0004" + JSON.parse(match[2]));
    // A call whose strings are not two literals is not seen by lupdate either.
    const calls = (script.match(/qsTranslate\(/g) || []).length;
    const definitions = (script.match(/function qsTranslate\(/g) || []).length;
    if (calls - definitions !== keys.length) {
        fail(file + ": every qsTranslate() takes two literal strings, so that lupdate finds its text");
    }
    return keys;
}

function main() {
    const o = options();
    const sources = path.resolve(o.sources);
    const out = path.resolve(o.out);

    const scripts = fs.readdirSync(sources).filter((name) => name.endsWith(".js"));
    for (const name of scripts) {
        if (!kPageScripts.includes(name) && name !== kWorkerScript) fail(name + " is in no list of the page's scripts");
    }
    for (const name of kPageScripts.concat([kWorkerScript])) {
        if (!scripts.includes(name)) fail(name + " is missing from " + sources);
    }

    const wanted = new Set();
    for (const name of scripts) {
        for (const key of translatedTexts(fs.readFileSync(path.join(sources, name), "utf8"), name)) wanted.add(key);
    }
    const languages = {};
    const missing = [];
    const translationFiles = fs.readdirSync(o.translations).filter((name) => /^merivo_[a-z]+\.ts$/.test(name)).sort();
    if (translationFiles.length === 0) fail("no translation file merivo_<language>.ts in " + o.translations);
    for (const name of translationFiles) {
        const code = name.match(/^merivo_([a-z]+)\.ts$/)[1];
        const table = readTranslation(path.join(o.translations, name));
        const texts = {};
        for (const key of wanted) {
            if (table.has(key)) texts[key] = table.get(key);
            else missing.push(name + ": " + key.replace("\u0004", " | "));
        }
        for (const [key, translation] of table) {
            if (key.startsWith("merivo\u0004")) texts[key] = translation;
        }
        languages[code] = texts;
    }
    if (missing.length > 0) {
        fail("texts of the page without a finished translation (cmake --build build --target update_translations, " +
             "then translate them):\n  " + missing.join("\n  "));
    }

    const engineScript = fs.readFileSync(o.engine, "utf8");
    const engineWasm = fs.readFileSync(o.engine.replace(/\.js$/, ".wasm"));
    const workerSource = engineScript + "\n" + fs.readFileSync(path.join(sources, kWorkerScript), "utf8");

    fs.rmSync(out, {recursive: true, force: true});
    fs.mkdirSync(out, {recursive: true});
    const written = [];
    const write = (name, content) => {
        fs.writeFileSync(path.join(out, name), content);
        written.push(name);
    };
    write("texts.js", "// The translations of the page's texts, made from ui/translations/ when the page was built.\n" +
                      "var MERIVO_TEXTS = " + JSON.stringify({languages: languages}) + ";\n");
    write("engine.js", "// The engine's Web Worker and its WebAssembly, made from web/ when the page was built.\n" +
                       "var MERIVO_ENGINE = {worker: " + JSON.stringify(workerSource) + ",\nwasm: \"" +
                       engineWasm.toString("base64") + "\"};\n");
    for (const name of kPageScripts) write(name, fs.readFileSync(path.join(sources, name)));
    write("merivo.css", fs.readFileSync(path.join(sources, "merivo.css")));
    const scriptTags = ["texts.js", "engine.js"].concat(kPageScripts)
                           .map((name) => '<script src="' + name + '"></script>').join("\n");
    const html = fs.readFileSync(path.join(sources, "index.html"), "utf8")
                     .replace("@CONTENT_SECURITY_POLICY@", kContentSecurityPolicy)
                     .replace("@VERSION@", o.version)
                     .replace("@SCRIPTS@", scriptTags);
    if (/@[A-Z_]+@/.test(html)) fail("index.html holds a place that nothing fills: " + html.match(/@[A-Z_]+@/)[0]);
    write("index.html", html);

    const total = written.reduce((sum, name) => sum + fs.statSync(path.join(out, name)).size, 0);
    process.stdout.write("The web page: " + written.length + " files, " + total + " bytes (" +
                         (total / 1048576).toFixed(2) + " MiB) in " + out + "\n");
    if (total > kMaximumBytes) fail("the page weighs " + total + " bytes, more than " + kMaximumBytes);
}

main();
