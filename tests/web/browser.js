// A headless Chromium (Debian's chromium) driven through the DevTools
// protocol over a pipe (--remote-debugging-pipe), which needs no WebSocket
// and so runs on Debian 12's Node.js 18 with nothing but its own modules.
//
//   const browser = await Browser.launch({width: 1280, height: 900});
//   const page = await browser.newPage({language: "ru-RU"});
//   await page.open("file:///…/index.html");
//   const value = await page.evaluate("document.title");
//   await browser.close();
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function chromiumPath() {
    for (const candidate of [process.env.MERIVO_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"]) {
        if (candidate && fs.existsSync(candidate)) return candidate;
    }
    throw new Error("no Chromium found: install Debian's chromium package (or set MERIVO_CHROMIUM)");
}

class Browser {
    constructor(child, userDataDir) {
        this.child = child;
        this.userDataDir = userDataDir;
        this.nextId = 1;
        this.waiting = new Map();
        this.listeners = [];
        this.closed = false;
        let buffered = Buffer.alloc(0);
        child.stdio[4].on("data", (chunk) => {
            buffered = Buffer.concat([buffered, chunk]);
            let end;
            while ((end = buffered.indexOf(0)) >= 0) {
                const message = JSON.parse(buffered.subarray(0, end).toString("utf8"));
                buffered = buffered.subarray(end + 1);
                this.received(message);
            }
        });
        child.on("exit", () => {
            this.closed = true;
            for (const [, request] of this.waiting) request.reject(new Error("Chromium ended"));
            this.waiting.clear();
        });
    }

    // Flags: a headless browser that asks no server for anything of its
    // own, with a profile of its own; no sandbox only where it cannot have
    // one, as root.
    static async launch({width = 1280, height = 900, downloadPath} = {}) {
        const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "merivo-chromium-"));
        const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--user-data-dir=" + userDataDir,
                       "--remote-debugging-pipe", "--window-size=" + width + "," + height, "about:blank"];
        if (typeof process.getuid === "function" && process.getuid() === 0) flags.unshift("--no-sandbox");
        const child = childProcess.spawn(chromiumPath(), flags, {stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"]});
        child.stderr.on("data", () => {});  // its own chatter (D-Bus, fonts) is not ours
        const browser = new Browser(child, userDataDir);
        if (downloadPath) {
            await browser.send("Browser.setDownloadBehavior",
                               {behavior: "allowAndName", downloadPath: downloadPath, eventsEnabled: true});
        }
        return browser;
    }

    received(message) {
        if (message.id !== undefined) {
            const request = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (!request) return;
            if (message.error) request.reject(new Error(request.method + ": " + message.error.message));
            else request.resolve(message.result);
            return;
        }
        for (const listener of this.listeners.slice()) listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        if (this.closed) return Promise.reject(new Error("Chromium has ended"));
        const id = this.nextId++;
        const message = {id: id, method: method, params: params};
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.waiting.set(id, {resolve, reject, method});
            this.child.stdio[3].write(JSON.stringify(message) + "\0");
        });
    }

    // Every event as it comes; returns the function that stops listening.
    listen(listener) {
        this.listeners.push(listener);
        return () => { this.listeners = this.listeners.filter((other) => other !== listener); };
    }

    // The next event that `accept` takes, within `timeoutMs`.
    waitFor(accept, timeoutMs, what) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                stop();
                reject(new Error("no " + what + " within " + timeoutMs + " ms"));
            }, timeoutMs);
            const stop = this.listen((message) => {
                if (!accept(message)) return;
                clearTimeout(timer);
                stop();
                resolve(message);
            });
        });
    }

    async newPage({language = "ru-RU"} = {}) {
        const {targetId} = await this.send("Target.createTarget", {url: "about:blank"});
        const {sessionId} = await this.send("Target.attachToTarget", {targetId: targetId, flatten: true});
        const page = new Page(this, sessionId);
        await page.send("Page.enable");
        await page.send("Runtime.enable");
        await page.send("DOM.enable");
        await page.send("Accessibility.enable");
        // The browser's language, as the page reads it from navigator.languages and Intl.
        await page.send("Emulation.setUserAgentOverride",
                        {userAgent: "Mozilla/5.0 (X11; Linux x86_64) Merivo test", acceptLanguage: language});
        await page.send("Emulation.setLocaleOverride", {locale: language});
        return page;
    }

    async close() {
        if (!this.closed) {
            const ended = new Promise((resolve) => this.child.once("exit", resolve));
            this.send("Browser.close").catch(() => {});
            await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 5000))]);
            if (!this.closed) this.child.kill("SIGKILL");
        }
        fs.rmSync(this.userDataDir, {recursive: true, force: true});
    }
}

class Page {
    constructor(browser, sessionId) {
        this.browser = browser;
        this.sessionId = sessionId;
        this.consoleErrors = [];
        this.requests = [];
        browser.listen((message) => {
            if (message.sessionId !== sessionId) return;
            if (message.method === "Runtime.exceptionThrown") {
                this.consoleErrors.push(message.params.exceptionDetails.exception
                                            ? message.params.exceptionDetails.exception.description
                                            : message.params.exceptionDetails.text);
            } else if (message.method === "Runtime.consoleAPICalled" && message.params.type === "error") {
                this.consoleErrors.push(message.params.args.map((arg) => arg.value || arg.description).join(" "));
            } else if (message.method === "Log.entryAdded" && message.params.entry.level === "error") {
                this.consoleErrors.push(message.params.entry.text);
            } else if (message.method === "Network.requestWillBeSent") {
                this.requests.push(message.params.request.url);
            }
        });
    }

    send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

    // Records every request the page makes, its own files included.
    async watchRequests() {
        await this.send("Network.enable");
        await this.send("Log.enable");
    }

    async open(url, timeoutMs = 30000) {
        const loaded = this.browser.waitFor((m) => m.sessionId === this.sessionId && m.method === "Page.loadEventFired",
                                            timeoutMs, "load of " + url);
        const result = await this.send("Page.navigate", {url: url});
        if (result.errorText) throw new Error("navigation to " + url + ": " + result.errorText);
        await loaded;
    }

    // The value of an expression in the page (a promise is awaited).
    async evaluate(expression) {
        const result = await this.send("Runtime.evaluate",
                                       {expression: expression, awaitPromise: true, returnByValue: true});
        if (result.exceptionDetails) {
            throw new Error("in the page: " + (result.exceptionDetails.exception
                                                   ? result.exceptionDetails.exception.description
                                                   : result.exceptionDetails.text));
        }
        return result.result.value;
    }

    // Waits until the expression is true in the page.
    async until(expression, timeoutMs = 30000, what = expression) {
        const start = Date.now();
        for (;;) {
            if (await this.evaluate("Boolean(" + expression + ")")) return;
            if (Date.now() - start > timeoutMs) throw new Error("not within " + timeoutMs + " ms: " + what);
            await new Promise((resolve) => setTimeout(resolve, 25));
        }
    }

    // The elements whose accessible name is `name` (as a screen reader finds
    // them), optionally of one role, each as {role, name, value, backendNodeId}.
    async byAccessibleName(name, role) {
        const {root} = await this.send("DOM.getDocument", {depth: 0});
        const query = {nodeId: root.nodeId, accessibleName: name};
        if (role) query.role = role;
        const {nodes} = await this.send("Accessibility.queryAXTree", query);
        // A label's own text is named like the field it labels: the field is meant.
        return nodes.filter((node) => !node.ignored && !(node.role && node.role.value === "StaticText")).map((node) => ({
            role: node.role && node.role.value,
            name: node.name && node.name.value,
            value: node.value ? node.value.value : undefined,
            backendNodeId: node.backendDOMNodeId
        }));
    }

    // The one element of that accessible name (and role).
    async element(name, role) {
        const found = await this.byAccessibleName(name, role);
        if (found.length !== 1) {
            throw new Error(found.length + " elements named \"" + name + "\"" + (role ? " (" + role + ")" : ""));
        }
        return found[0];
    }

    // Calls `functionText` with the element as `this`; returns its value.
    async callOn(element, functionText, args = []) {
        const {object} = await this.send("DOM.resolveNode", {backendNodeId: element.backendNodeId});
        const result = await this.send("Runtime.callFunctionOn", {
            objectId: object.objectId, functionDeclaration: functionText, returnByValue: true, awaitPromise: true,
            arguments: args.map((value) => ({value: value}))
        });
        if (result.exceptionDetails) throw new Error("in the page: " + result.exceptionDetails.text);
        return result.result.value;
    }

    // Types the text into the field as a user would: focus, select all, type.
    async type(element, text) {
        await this.send("DOM.focus", {backendNodeId: element.backendNodeId});
        await this.callOn(element, "function () { this.select(); }");
        if (text === "") {
            await this.send("Input.dispatchKeyEvent", {type: "keyDown", key: "Delete", code: "Delete",
                                                       windowsVirtualKeyCode: 46});
            await this.send("Input.dispatchKeyEvent", {type: "keyUp", key: "Delete", code: "Delete",
                                                       windowsVirtualKeyCode: 46});
        } else {
            await this.send("Input.insertText", {text: text});
        }
    }

    async click(element) { await this.callOn(element, "function () { this.scrollIntoView(); this.click(); }"); }

    async screenshot(file, width, height) {
        await this.send("Emulation.setDeviceMetricsOverride",
                        {width: width, height: height, deviceScaleFactor: 1, mobile: width < 600});
        // The page lays itself out again (and redraws its chart) for the new width.
        await new Promise((resolve) => setTimeout(resolve, 500));
        const {data} = await this.send("Page.captureScreenshot", {format: "png", captureBeyondViewport: true});
        fs.writeFileSync(file, Buffer.from(data, "base64"));
    }
}

module.exports = {Browser, Page};
