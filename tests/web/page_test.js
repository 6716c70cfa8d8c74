#!/usr/bin/env node
// The web page in a real headless Chromium, against the command line:
//   node page_test.js --page <built page folder> --cli <merivo-cli> --translations <merivo_en.ts>
// For a table of inputs the page's figures, lists and downloaded files are
// those of merivo-cli byte for byte; every input check shows its message
// beside its field and focuses it; a failure shows its message; a run of
// 100,000 measurements shows its progress while the page goes on answering.
// The page is opened from file:// with the network off and from a static
// server, asks for nothing but its own files, and keeps nothing on the
// device unless "remember my name" is ticked. Elements are found by their
// accessible names, as a screen reader finds them. Node.js 18 or later.
"use strict";

const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {Browser} = require("./browser.js");
const {serve} = require("../../web/tools/serve_page.js");

function options() {
    const values = {};
    const argv = process.argv.slice(2);
    for (let k = 0; k + 1 < argv.length; k += 2) values[argv[k].replace(/^--/, "")] = argv[k + 1];
    for (const name of ["page", "cli", "translations"]) {
        if (!values[name]) throw new Error("usage: page_test.js --page DIR --cli MERIVO_CLI --translations TS_FILE");
    }
    values.page = path.resolve(values.page);
    return values;
}
const o = options();
const work = fs.mkdtempSync(path.join(os.tmpdir(), "merivo-page-test-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);

// The window's English texts, from its translation file: what the English
// page must show.
function englishOf(context, source) {
    const text = fs.readFileSync(o.translations, "utf8");
    const unescape = (s) => s.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&apos;/g, "'")
                             .replace(/&quot;/g, '"').replace(/&amp;/g, "&");
    for (const block of text.match(/<context>[\s\S]*?<\/context>/g)) {
        if (unescape(block.match(/<name>([\s\S]*?)<\/name>/)[1]) !== context) continue;
        for (const message of block.match(/<message>[\s\S]*?<\/message>/g)) {
            if (unescape(message.match(/<source>([\s\S]*?)<\/source>/)[1]) === source) {
                return unescape(message.match(/<translation>([\s\S]*?)<\/translation>/)[1]);
            }
        }
    }
    throw new Error("no translation of " + context + " | " + source);
}

// ---- The command line's side ----

let cliRuns = 0;
function runCli(c) {
    const out = path.join(work, "cli-" + ++cliRuns);
    const args = ["--surname=" + c.surname, "--first-name=" + c.firstName, "--patronymic=" + c.patronymic,
                  "--nominal=" + c.nominal, "--count=" + c.count, "--defects", c.defects,
                  "--operation", String(c.operation), "--decimal-separator", c.separator, "--json", "--out", out];
    if (c.limitsKnown) args.push("--upper", c.upper, "--lower", c.lower);
    else args.push("--default-limits");
    const result = childProcess.spawnSync(o.cli, args, {encoding: "utf8", maxBuffer: 1 << 28});
    const ran = {status: result.status, stderr: result.stderr.trim(), json: null, out: out};
    if (result.stdout.trim()) ran.json = JSON.parse(result.stdout);
    return ran;
}

function cliMessage(ran) { return ran.stderr.replace(/^merivo-cli: /, ""); }

function savedFile(ran, name) { return fs.readFileSync(path.join(ran.out, name)); }

// ---- The page's side ----

async function choose(page, name, value) {
    const select = await page.element(name, "combobox");
    await page.callOn(select, "function (v) { this.value = v; this.dispatchEvent(new Event('change')); }", [value]);
}

async function setChecked(page, name, wanted) {
    const box = await page.element(name, "checkbox");
    if ((await page.callOn(box, "function () { return this.checked; }")) !== wanted) await page.click(box);
}

async function fillForm(page, c) {
    await page.type(await page.element("Фамилия", "textbox"), c.surname);
    await page.type(await page.element("Имя", "textbox"), c.firstName);
    await page.type(await page.element("Отчество", "textbox"), c.patronymic);
    await page.type(await page.element("Номинальное значение", "textbox"), c.nominal);
    await setChecked(page, "Границы по ТЗ известны", c.limitsKnown);
    if (c.limitsKnown) {
        await page.type(await page.element("Верхняя граница по ТЗ %", "spinbutton"), c.upper);
        await page.type(await page.element("Нижняя граница по ТЗ %", "spinbutton"), c.lower);
    }
    await page.type(await page.element("ВДФ", "spinbutton"), c.defects);
    await page.type(await page.element("Кол-во измерений", "textbox"), c.count);
    await page.click(await page.element(c.operation + "-я контрольная операция", "radio"));
    await choose(page, "Десятичный разделитель", c.separator);
}

async function pressStart(page, name = "Старт") {
    await page.click(await page.element(name, "button"));
    await page.until("document.getElementById('task-form').getAttribute('aria-busy') === 'false'", 120000,
                     "the end of the run");
}

async function runOnPage(page, c) {
    await fillForm(page, c);
    await pressStart(page);
}

// What a list shows: its number of lines and the lines in view.
async function listShown(page, caption) {
    return page.callOn(await page.element(caption, "listbox"), `function () {
        var rows = this.querySelectorAll('[role=option]');
        return {count: rows.length ? Number(rows[0].getAttribute('aria-setsize')) : 0,
                first: Array.prototype.map.call(rows, function (row) { return row.textContent; })};
    }`);
}

function assertListShows(shown, lines, what) {
    assert.strictEqual(shown.count, lines.length, what + ": the number of lines");
    assert.ok(shown.first.length > 0 || lines.length === 0, what + ": lines in view");
    assert.deepStrictEqual(shown.first, lines.slice(0, shown.first.length), what + ": the lines in view");
}

async function fieldValue(page, name) {
    return page.callOn(await page.element(name, "textbox"), "function () { return this.value; }");
}

// The save button inside the group of the list of that caption.
async function saveButtonOf(page, listCaption) {
    for (const button of await page.byAccessibleName("Сохранить", "button")) {
        const group = await page.callOn(button, "function () { var g = this.closest('[role=group]');" +
                                                " return g ? document.getElementById(g.getAttribute('aria-labelledby')).textContent : ''; }");
        if (group === listCaption) return button;
    }
    throw new Error("no save button of " + listCaption);
}

// Clicks and returns the file the browser then saved: {name, bytes}. Both
// events are watched for from the start: a small file is complete before
// its beginning could be answered.
async function download(browser, page, element) {
    let begun = null;
    const completed = new Set();
    let stop = () => {};
    const done = new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            stop();
            reject(new Error("no complete download within 30 s"));
        }, 30000);
        stop = browser.listen((message) => {
            if (message.method === "Browser.downloadWillBegin" && !begun) begun = message.params;
            if (message.method === "Browser.downloadProgress" && message.params.state === "completed") {
                completed.add(message.params.guid);
            }
            if (begun && completed.has(begun.guid)) {
                clearTimeout(timer);
                stop();
                resolve(begun);
            }
        });
    });
    await page.click(element);
    const params = await done;
    return {name: params.suggestedFilename, bytes: fs.readFileSync(path.join(downloads, params.guid))};
}

// The page's requests: its own files and the worker it makes, nothing else.
function assertOnlyOwnFiles(page, base) {
    const foreign = page.requests.filter((url) => !url.startsWith(base) && !url.startsWith("blob:"));
    assert.deepStrictEqual(foreign, [], "requests beyond the page's own files");
}

// ---- The cases ----

const kComplete = [
    {name: "Cyrillic names, limits known, operation 1, 50 measurements, comma", surname: "Иванов",
     firstName: "Пётр", patronymic: "Сергеевич", nominal: "5", count: "50", limitsKnown: true, upper: "10",
     lower: "5", defects: "5", operation: 1, separator: ","},
    {name: "Latin names, default limits, operation 2, 137 measurements, full stop", surname: "Smith",
     firstName: "John", patronymic: "Jr", nominal: "100", count: "137", limitsKnown: false, upper: "0",
     lower: "0", defects: "3", operation: 2, separator: "."},
    {name: "limits 20 and 15, operation 3, 1,000 measurements", surname: "Заданова", firstName: "Ёлка",
     patronymic: "Ильинична", nominal: "250", count: "1000", limitsKnown: true, upper: "20", lower: "15",
     defects: "10", operation: 3, separator: ","},
    {name: "operation 4, 2,000 measurements, no defects", surname: "O'Brien", firstName: "Анна-Мария",
     patronymic: "Ивановна", nominal: "40", count: "2000", limitsKnown: true, upper: "5", lower: "5",
     defects: "0", operation: 4, separator: "."},
];
const kLarge = {name: "100,000 measurements", surname: "Сидоров", firstName: "Алексей", patronymic: "Петрович",
                nominal: "12", count: "100000", limitsKnown: false, upper: "0", lower: "0", defects: "2",
                operation: 4, separator: ","};

// The eight input checks, each a change of the first complete case, with
// the field the page must focus.
const kChecks = [
    {change: {nominal: "5,5"}, field: "Номинальное значение"},
    {change: {count: "abc"}, field: "Кол-во измерений"},
    {change: {surname: ""}, field: "Фамилия"},
    {change: {firstName: ""}, field: "Имя"},
    {change: {patronymic: ""}, field: "Отчество"},
    {change: {count: "49"}, field: "Кол-во измерений"},
    {change: {upper: "0"}, field: "Верхняя граница по ТЗ %"},
    {change: {lower: "0"}, field: "Нижняя граница по ТЗ %"},
];

// The figures, the lists and the three saved files of a complete run on the
// page, against merivo-cli's run of the same case.
async function assertShowsCliRun(browser, page, c, cli) {
    assert.strictEqual(await fieldValue(page, "Зерно"), String(cli.json.seed), c.name + ": the seed");
    assert.strictEqual(await fieldValue(page, "Бракованные"), cli.json.defect_count, c.name + ": the defects");
    assert.strictEqual(await fieldValue(page, "Среднее"), cli.json.mean, c.name + ": the mean");
    assert.strictEqual(await fieldValue(page, "Дисперсия"), cli.json.variance, c.name + ": the variance");
    assertListShows(await listShown(page, "Исследуемый ТП"), cli.json.studied, c.name + ": the studied list");
    assertListShows(await listShown(page, "Устоявшийся ТП"), cli.json.settled, c.name + ": the settled list");
    const fullName = [c.surname, c.firstName, c.patronymic].join(" ");
    for (const [caption, file, offered] of [["Исследуемый ТП", "studied.txt", "исследуемый ТП.txt"],
                                            ["Устоявшийся ТП", "settled.txt", "устоявшийся ТП.txt"]]) {
        const saved = await download(browser, page, await saveButtonOf(page, caption));
        assert.ok(saved.bytes.equals(savedFile(cli, file)), c.name + ": the saved " + caption + " differs from " + file);
        assert.strictEqual(saved.name, fullName + " — " + offered);
    }
    const csv = await download(browser, page, await page.element("Сохранить оба списка (CSV)", "button"));
    const delimiter = c.separator === "," ? ";" : ",";
    const text = csv.bytes.toString("utf8");
    assert.ok(text.startsWith("\uFEFF"), "the CSV's byte-order mark");
    const rows = text.slice(1).split("\r\n");
    assert.strictEqual(rows.pop(), "", "every CSV row ends with CR LF");
    assert.strictEqual(rows[0], "Исследуемый ТП" + delimiter + "Устоявшийся ТП");
    const expectedRows = cli.json.studied.map((value, k) => value + delimiter + cli.json.settled[k]);
    assert.deepStrictEqual(rows.slice(1), expectedRows, c.name + ": the CSV's rows");
}

function completeCliRun(c) {
    const cli = runCli(c);
    assert.strictEqual(cli.status, 0, c.name + ": merivo-cli " + cli.stderr);
    return cli;
}

async function checkCompleteRun(browser, page, c) {
    const cli = completeCliRun(c);
    await runOnPage(page, c);
    await assertShowsCliRun(browser, page, c, cli);
    return cli;
}

const tests = [];
function test(name, body) { tests.push({name, body}); }

test("the figures and the saved files of every case are merivo-cli's", async ({browser, page}) => {
    for (const c of kComplete) await checkCompleteRun(browser, page, c);
});

test("the chart: the studied line, the tolerance lines, the overlays, the pictures saved", async ({browser, page}) => {
    const c = kComplete[0];
    const cli = await checkCompleteRun(browser, page, c);
    const drawn = await page.evaluate(`(function () {
        var svg = document.querySelector('#chart svg');
        var line = svg.querySelector('g.individuals polyline');
        return {points: line.getAttribute('points').trim().split(' ').length, stroke: line.getAttribute('stroke'),
                diamonds: (svg.querySelector('g.individuals path').getAttribute('d').match(/M/g) || []).length,
                red: Array.prototype.filter.call(svg.querySelectorAll('g.individuals line'),
                                                 function (l) { return l.getAttribute('stroke') === 'rgb(255,0,0)'; }).length,
                histogram: Boolean(svg.querySelector('g.histogram')), movingRange: Boolean(svg.querySelector('g.moving-range'))};
    })()`);
    assert.deepStrictEqual(drawn, {points: 50, stroke: "rgb(0,255,0)", diamonds: 50, red: 2, histogram: false,
                                   movingRange: false});
    for (const name of ["Границы регулирования", "Нарушения правил", "Карта скользящих размахов", "Гистограмма"]) {
        await page.click(await page.element(name, "switch"));
    }
    const overlays = await page.evaluate(`(function () {
        var svg = document.querySelector('#chart svg');
        return {histogram: Boolean(svg.querySelector('g.histogram rect')),
                movingRange: svg.querySelector('g.moving-range polyline').getAttribute('points').trim().split(' ').length,
                controlLimits: Array.prototype.filter.call(svg.querySelectorAll('g.individuals line'),
                                   function (l) { return l.getAttribute('stroke') === 'rgb(0,0,160)'; }).length};
    })()`);
    assert.deepStrictEqual(overlays, {histogram: true, movingRange: 49, controlLimits: 3});
    const svg = await download(browser, page, await page.element("Сохранить изображение (SVG)", "button"));
    const svgText = svg.bytes.toString("utf8");
    assert.ok(svgText.startsWith("<?xml"), "an SVG document");
    assert.ok(svgText.includes("Иванов Пётр Сергеевич · зерно " + cli.json.seed + " · 1-я контрольная операция · измерений: 50"),
              "the picture's caption line");
    assert.ok(svg.name.endsWith(" — контрольная карта.svg"), svg.name);
    const png = await download(browser, page, await page.element("Сохранить изображение (PNG)", "button"));
    assert.ok(png.bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A])), "a PNG");
    assert.strictEqual(png.bytes.readUInt32BE(16), 897, "the window's width");
    assert.ok(png.name.endsWith(" — контрольная карта.png"), png.name);
});

test("every input check shows its message beside its field and focuses it", async ({page}) => {
    for (const check of kChecks) {
        const c = Object.assign({}, kComplete[0], check.change);
        const cli = runCli(c);
        assert.strictEqual(cli.status, 2, JSON.stringify(check.change));
        await runOnPage(page, c);
        const focused = await page.evaluate(`(function () {
            var field = document.activeElement;
            var message = document.getElementById(field.getAttribute('aria-describedby') || '');
            return {label: field.labels[0].textContent.trim(), message: message && !message.hidden ? message.textContent : null,
                    invalid: field.getAttribute('aria-invalid'),
                    studied: document.querySelectorAll('#studied [role=option]').length,
                    settled: document.querySelectorAll('#settled [role=option]').length};
        })()`);
        assert.deepStrictEqual(focused, {label: check.field, message: cliMessage(cli), invalid: "true", studied: 0,
                                         settled: 0}, JSON.stringify(check.change));
    }
});

test("a percentage no spin button holds is refused at its field", async ({page}) => {
    const c = Object.assign({}, kComplete[0], {upper: "101"});
    await runOnPage(page, c);
    const focused = await page.evaluate(`(function () { var f = document.activeElement;
        return [f.labels[0].textContent, document.getElementById(f.getAttribute('aria-describedby')).textContent]; })()`);
    assert.deepStrictEqual(focused, ["Верхняя граница по ТЗ %",
                                     "Не корректно введена верхняя граница по ТЗ (нужно целое число от 0 до 100)."]);
});

test("a hexadecimal nominal value and an exhausted pool fail with merivo-cli's messages", async ({page}) => {
    // A complete run first: a failure leaves its defect count, mean and variance.
    const first = Object.assign({}, kComplete[1]);
    const before = runCli(first);
    await runOnPage(page, first);
    const hex = Object.assign({}, first, {nominal: "$1F"});
    const cli = runCli(hex);
    assert.strictEqual(cli.status, 1);
    await runOnPage(page, hex);
    assert.strictEqual(await page.evaluate("document.getElementById('failure').textContent"), cliMessage(cli) + ".");
    assert.strictEqual(await fieldValue(page, "Зерно"), String(cli.json.seed), "the seed comes before the failure");
    assert.strictEqual(await fieldValue(page, "Бракованные"), before.json.defect_count, "kept from the run before");
    assert.strictEqual(await fieldValue(page, "Среднее"), before.json.mean, "kept from the run before");
    assertListShows(await listShown(page, "Исследуемый ТП"), [], "after the failure");

    for (const change of [{nominal: "-100", limitsKnown: false, count: "60"}, {nominal: "0", count: "16778"}]) {
        const exhausted = Object.assign({}, kComplete[0], change);
        const failed = runCli(exhausted);
        assert.strictEqual(failed.status, 1, JSON.stringify(change));
        assert.ok(/Пул исходных значений исчерпан/.test(failed.stderr), failed.stderr);
        await runOnPage(page, exhausted);
        assert.strictEqual(await page.evaluate("document.getElementById('failure').textContent"), cliMessage(failed) + ".");
        assertListShows(await listShown(page, "Устоявшийся ТП"), failed.json.settled,
                        "the settled values accepted before the pool ran out");
        assertListShows(await listShown(page, "Исследуемый ТП"), [], "no studied list");
        assert.strictEqual(await page.evaluate("document.getElementById('chart-panel').hidden"), true, "no chart");
    }
});

test("a run of 100,000 measurements shows its progress and the page goes on answering", async ({browser, page}) => {
    await fillForm(page, kLarge);
    await page.evaluate(`window.seen = []; window.ticks = 0;
        window.watch = setInterval(function () { window.ticks += 1;
            var bar = document.getElementById('progress');
            window.seen.push([bar.value, bar.max, document.getElementById('start').disabled]); }, 10); 0`);
    await pressStart(page);
    const seen = await page.evaluate("clearInterval(window.watch); window.seen");
    const during = seen.filter(([, , running]) => running);
    assert.ok(during.length >= 3, "the page's own timer ran " + during.length + " times during the run");
    const between = during.filter(([value, max]) => value > 0 && value < max);
    assert.ok(between.length > 0, "the bar was seen on its way: " + JSON.stringify(during.slice(0, 20)));
    assert.ok(during.every(([value]) => value % 10000 === 0), "the bar moves in steps of 10,000");
    assert.strictEqual(await page.evaluate("document.getElementById('progress').max"), 100000000);
    assert.strictEqual(await page.evaluate("document.getElementById('progress').value"), 100000000, "the bar ends full");
    await assertShowsCliRun(browser, page, kLarge, completeCliRun(kLarge));
});

test("in English: the window's translations, the engine's messages translated", async ({page}) => {
    await choose(page, "Язык", "en");
    assert.strictEqual((await page.byAccessibleName(englishOf("merivo::ui::TForm1", "Фамилия"), "textbox")).length, 1);
    await page.element(englishOf("merivo::ui::TForm1", "Старт"), "button");
    await page.type(await page.element(englishOf("merivo::ui::TForm1", "Фамилия"), "textbox"), "");
    await page.click(await page.element(englishOf("merivo::ui::TForm1", "Старт"), "button"));
    await page.until("document.getElementById('task-form').getAttribute('aria-busy') === 'false'");
    assert.strictEqual(await page.evaluate("document.getElementById('surname-message').textContent"),
                       englishOf("merivo", "Поле <Фамилия> пустое"));
    // Back in Russian, the shown message follows.
    await choose(page, "Language", "ru");
    assert.strictEqual(await page.evaluate("document.getElementById('surname-message').textContent"),
                       "Поле <Фамилия> пустое");
});

test("at a phone's 360 pixels and a screen's 1920 nothing runs off the side", async ({page}) => {
    await runOnPage(page, kComplete[2]);
    for (const n of ["Карта скользящих размахов", "Гистограмма"]) await page.click(await page.element(n, "switch"));
    for (const width of [360, 1920]) {
        await page.send("Emulation.setDeviceMetricsOverride",
                        {width: width, height: 800, deviceScaleFactor: 1, mobile: width < 600});
        // The chart is drawn again for its new width.
        await page.evaluate("new Promise(function (resolve) { setTimeout(resolve, 400); })");
        const laidOut = JSON.parse(await page.evaluate(`JSON.stringify((function () {
            var wider = Array.prototype.filter.call(document.querySelectorAll('body *'), function (e) {
                var box = e.getBoundingClientRect();
                return box.width > 0 && (box.left < -0.5 || box.right > document.documentElement.clientWidth + 0.5);
            }).map(function (e) { return e.id || e.className || e.tagName; });
            var svg = document.querySelector('#chart svg').getBoundingClientRect();
            var panel = document.getElementById('chart').getBoundingClientRect();
            var root = document.documentElement;
            return {sideways: root.scrollWidth - root.clientWidth, viewport: window.innerWidth, wider: wider.slice(0, 5),
                    chartInside: svg.width > 0 && svg.left >= panel.left - 0.5 && svg.right <= panel.right + 0.5};
        })())`));
        assert.deepStrictEqual(laidOut, {sideways: 0, viewport: width, wider: [], chartInside: true}, width + " pixels");
    }
    await page.send("Emulation.clearDeviceMetricsOverride");
});

test("the language and the decimal separator follow the browser's", async ({browser}) => {
    const cases = [
        {browser: "ru-RU", language: "ru", separator: ","},
        {browser: "en-GB", language: "en", separator: "."},
        // No translation into German: Russian, as the window; yet German's decimal comma.
        {browser: "de-DE", language: "ru", separator: ","},
    ];
    for (const c of cases) {
        const page = await startPage(browser, "file://" + o.page + "/index.html", true, c.browser);
        try {
            const chosen = await page.evaluate(`JSON.stringify({language: document.getElementById('language').value,
                separator: document.getElementById('separator').value, lang: document.documentElement.lang})`);
            assert.deepStrictEqual(JSON.parse(chosen), {language: c.language, separator: c.separator, lang: c.language},
                                   c.browser);
            assert.deepStrictEqual(page.consoleErrors, [], "errors in the page");
        } finally {
            await page.send("Page.close").catch(() => {});
        }
    }
});

test("nothing is kept on the device unless \"remember my name\" is ticked", async ({page}) => {
    const c = kComplete[1];
    await runOnPage(page, c);
    assert.strictEqual(await page.evaluate("localStorage.length + sessionStorage.length"), 0);
    await setChecked(page, "Запомнить моё имя на этом устройстве", true);
    assert.deepStrictEqual(JSON.parse(await page.evaluate("localStorage.getItem('merivo.name')")),
                           {surname: c.surname, firstName: c.firstName, patronymic: c.patronymic});
    await page.open("file://" + o.page + "/index.html");
    await page.until("!document.getElementById('start').disabled");
    assert.strictEqual(await fieldValue(page, "Фамилия"), c.surname, "the name comes back");
    await setChecked(page, "Запомнить моё имя на этом устройстве", false);
    assert.strictEqual(await page.evaluate("localStorage.length"), 0, "unticked, the name is gone");
});

test("the Content-Security-Policy refuses any other request", async ({page}) => {
    const policy = await page.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content");
    for (const directive of ["default-src 'none'", "connect-src 'none'", "script-src 'self' 'wasm-unsafe-eval'"]) {
        assert.ok(policy.includes(directive), policy);
    }
    const violated = await page.evaluate(`new Promise(function (resolve) {
        document.addEventListener('securitypolicyviolation', function (e) { resolve(e.effectiveDirective); });
        fetch('https://example.org/').catch(function () {});
    })`);
    assert.strictEqual(violated, "connect-src");
    // The refusal's own report is the one message the page may show.
    page.consoleErrors = page.consoleErrors.filter((text) => !/Content Security Policy/.test(text));
});

// ---- Running them ----

async function startPage(browser, url, offline, language = "ru-RU") {
    const page = await browser.newPage({language: language});
    await page.watchRequests();
    if (offline) {
        await page.send("Network.emulateNetworkConditions",
                        {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    }
    await page.open(url);
    await page.until("!document.getElementById('start').disabled", 30000, "the engine's start");
    return page;
}

async function main() {
    let failed = 0;
    const browser = await Browser.launch({downloadPath: downloads});
    try {
        const fileUrl = "file://" + o.page + "/index.html";
        for (const t of tests) {
            // The network is off: the page works from its files alone.
            const page = await startPage(browser, fileUrl, true);
            const start = Date.now();
            try {
                await t.body({browser, page});
                assertOnlyOwnFiles(page, "file://" + o.page + "/");
                assert.deepStrictEqual(page.consoleErrors, [], "errors in the page");
                process.stdout.write("ok   " + t.name + " (" + (Date.now() - start) + " ms)\n");
            } catch (error) {
                failed += 1;
                process.stdout.write("FAIL " + t.name + "\n     " + String(error.stack || error).split("\n").join("\n     ") + "\n");
            }
            await page.send("Page.close").catch(() => {});
        }

        // From a static web server, as a course site serves it.
        const server = await new Promise((resolve) => serve(o.page, 0, (running, address) => resolve({running, address})));
        try {
            const page = await startPage(browser, server.address, false);
            await checkCompleteRun(browser, page, kComplete[1]);
            assertOnlyOwnFiles(page, server.address);
            assert.deepStrictEqual(page.consoleErrors, [], "errors in the page");
            process.stdout.write("ok   served from " + server.address + "\n");
        } catch (error) {
            failed += 1;
            process.stdout.write("FAIL served by a static server\n     " + String(error.stack || error) + "\n");
        } finally {
            server.running.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(work, {recursive: true, force: true});
    }
    process.stdout.write(failed === 0 ? "all passed\n" : failed + " failed\n");
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
    process.stderr.write(String(error.stack || error) + "\n");
    process.exit(1);
});
