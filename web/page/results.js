// What a run shows: the seed, the defect count, the mean and the variance
// (each kept from the run before until this run writes it, as in the
// window), the two lists, the progress bar, a failure's message; and the
// lists saved as the window saves them, or both in one CSV file.
"use strict";

var MerivoResults = (function () {
    var lastRun = {fileNameStem: "", separator: ","};
    var shownFailure = null;

    function byId(id) { return document.getElementById(id); }

    // Pressing "Старт" empties both lists first, whatever follows.
    function beginRun() {
        byId("settled").value = "";
        byId("studied").value = "";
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
        byId("studied").value = ran.studied;
        byId("settled").value = ran.settled;
        if (shown.fileNameStem !== undefined) lastRun = {fileNameStem: shown.fileNameStem, separator: separator};
        if (shown.outcome === "failure") showFailure(shown.failure);
    }

    function saveList(boxId, fileName) {
        return MerivoEngine.listFile(byId(boxId).value).then(function (bytes) {
            MerivoDownloads.save(MerivoDownloads.studentFileName(lastRun.fileNameStem, fileName), bytes,
                                 "text/plain;charset=windows-1251");
        });
    }

    function linesOf(text) {
        var lines = text.split(/\r?\n|\r?\u2028|\r?\u2029/);
        if (lines.length > 0 && lines[lines.length - 1] === "") lines.pop();
        return lines;
    }

    function csvCell(text, delimiter) {
        if (text.indexOf(delimiter) < 0 && text.indexOf('"') < 0 && !/[\r\n]/.test(text)) return text;
        return '"' + text.replace(/"/g, '""') + '"';
    }

    // Both lists side by side for a spreadsheet: UTF-8 with a byte-order
    // mark, each row ended by CR LF, the cells separated by ";" where the
    // numbers have a decimal comma (as a spreadsheet in such a locale reads
    // them) and by "," otherwise; the lists' captions head the columns.
    function csvText() {
        var delimiter = lastRun.separator === "," ? ";" : ",";
        var studied = linesOf(byId("studied").value);
        var settled = linesOf(byId("settled").value);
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
