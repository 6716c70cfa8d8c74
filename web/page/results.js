// What a run shows: the seed, the defect count, the mean and the variance
// (each kept from the run before until this run writes it, as in the
// window), the two lists, the progress bar, a failure's message; and the
// lists saved as the window saves them, or both in one CSV file.
"use strict";

var MerivoResults = (function () {
    var lastRun = {fileNameStem: "", separator: ","};
    var lists = null;  // the two line lists, made once the page is there
    var shownFailure = null;

    function byId(id) { return document.getElementById(id); }

    // Pressing "Старт" empties both lists first, whatever follows.
    function beginRun() {
        lists.settled.set("");
        lists.studied.set("");
        shownFailure = null;
        byId("failure").hidden = true;
        byId("failure").textContent = "";
    }

    function setProgressMaximum(maximum) { byId("progress").max = Math.max(maximum, 1); }
    function setProgressPosition(position) { byId("progress").value = position; }

    function renderFailure() {
        if (!shownFailure) return;
        byId("failure").textContent = MerivoCaptions.failureText(shownFailure);
        byId("failure").hidden = false;
    }

    function showFailure(failure) {
        shownFailure = failure;
        renderFailure();
    }

    // The figures the run got to, the lists as far as it filled them.
    function show(ran, separator) {
        var shown = ran.shown;
        if (shown.seed !== undefined) byId("seed").value = String(shown.seed);
        if (shown.defects !== undefined) byId("defect-count").value = shown.defects;
        if (shown.mean !== undefined) byId("mean").value = shown.mean;
        if (shown.variance !== undefined) byId("variance").value = shown.variance;
        lists.studied.set(ran.studied);
        lists.settled.set(ran.settled);
        if (shown.fileNameStem !== undefined) lastRun = {fileNameStem: shown.fileNameStem, separator: separator};
        if (shown.outcome === "failure") showFailure(shown.failure);
    }

    function saveList(list, fileName) {
        return MerivoEngine.listFile(lists[list].text()).then(function (bytes) {
            MerivoDownloads.save(MerivoDownloads.studentFileName(lastRun.fileNameStem, fileName), bytes,
                                 "text/plain;charset=windows-1251");
        });
    }

    function csvCell(text, delimiter) {
        if (text.indexOf(delimiter) < 0 && text.indexOf('"') < 0 && !/[\r\n]/.test(text)) return text;
        return '"' + text.replace(/"/g, '""') + '"';
    }

    function linesOf(text) { return text === "" ? [] : text.replace(/\n$/, "").split("\n"); }

    // Both lists side by side for a spreadsheet: UTF-8 with a byte-order
    // mark, each row ended by CR LF, the cells separated by ";" where the
    // numbers have a decimal comma (as a spreadsheet in such a locale reads
    // them) and by "," otherwise; the lists' captions head the columns.
    function csvText() {
        var delimiter = lastRun.separator === "," ? ";" : ",";
        var studied = linesOf(lists.studied.text());
        var settled = linesOf(lists.settled.text());
        var rows = [[byId("studied-label").textContent, byId("settled-label").textContent]];
        for (var k = 0; k < Math.max(studied.length, settled.length); ++k) {
            rows.push([k < studied.length ? studied[k] : "", k < settled.length ? settled[k] : ""]);
        }
        return "\uFEFF" + rows.map(function (row) {
            return row.map(function (cell) { return csvCell(cell, delimiter); }).join(delimiter) + "\r\n";
        }).join("");
    }

    function saveCsv() {
        MerivoDownloads.save(MerivoDownloads.studentFileName(lastRun.fileNameStem, MerivoCaptions.texts.csvFileName()),
                             new TextEncoder().encode(csvText()), "text/csv;charset=utf-8");
    }

    function connect(reportFailure) {
        lists = {studied: MerivoLineList(byId("studied")), settled: MerivoLineList(byId("settled"))};
        byId("save-studied").addEventListener("click", function () {
            saveList("studied", MerivoCaptions.texts.studiedFileName()).catch(reportFailure);
        });
        byId("save-settled").addEventListener("click", function () {
            saveList("settled", MerivoCaptions.texts.settledFileName()).catch(reportFailure);
        });
        byId("save-csv").addEventListener("click", saveCsv);
    }

    return {
        beginRun: beginRun, show: show, showFailure: showFailure, retranslate: renderFailure,
        setProgressMaximum: setProgressMaximum, setProgressPosition: setProgressPosition, connect: connect,
        lastRun: function () { return lastRun; }
    };
})();
