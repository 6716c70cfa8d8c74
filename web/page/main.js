// The page put together: the engine started in its worker, the form filled
// with the window's start values, "Старт" wired to a run, the chart drawn
// after a complete run and again whenever an overlay, the rules, the
// language or the page's width change.
"use strict";

(function () {
    var chart = null;  // the last complete run's chart: points, limits, separator, run, analysis
    var formFilled = false;

    function byId(id) { return document.getElementById(id); }

    // The decimal separator of the browser's language (a comma for Russian).
    function browsersSeparator() {
        var separator = (1.5).toLocaleString(navigator.language).charAt(1);
        return separator === "." ? "." : ",";
    }

    function overlays() {
        return {
            controlLimits: byId("overlay-control-limits").checked,
            ruleViolations: byId("overlay-rule-violations").checked,
            movingRange: byId("overlay-moving-range").checked,
            histogram: byId("overlay-histogram").checked
        };
    }

    function captionLine() {
        var run = chart.run;
        return fillPlaces(MerivoCaptions.texts.captionLine(),
                          [[run.surname, run.firstName, run.patronymic].join(" "), run.seed, run.operation,
                           chart.points.length]);
    }

    // The chart at the given size, with the overlays chosen; a saved picture
    // carries the caption line too.
    function picture(forFile) {
        return function (width, height) {
            var options = overlays();
            if (forFile) options.captionLine = captionLine();
            return MerivoChart.draw(chart, options, width, height);
        };
    }

    function redrawChart() {
        if (!chart || !chart.analysis) return;
        var box = byId("chart");
        var width = Math.max(300, Math.min(1400, Math.round(box.clientWidth || 897)));
        var height = MerivoChart.heightFor(width, overlays());
        box.textContent = "";
        box.appendChild(picture(false)(width, height));
    }

    function loadAnalysis() {
        if (!chart) return Promise.resolve();
        var wanted = chart;
        return MerivoEngine.analysis(Number(byId("rules").value)).then(function (analysis) {
            if (wanted !== chart) return;
            chart.analysis = analysis;
            chart.upperLimit = analysis.upperLimit;
            chart.lowerLimit = analysis.lowerLimit;
            byId("chart-panel").hidden = false;
            redrawChart();
        });
    }

    function reportFailure(error) {
        MerivoResults.showFailure({message: String(error && error.message ? error.message : error)});
    }

    function setRunning(running) {
        byId("start").disabled = running;
        byId("task-form").setAttribute("aria-busy", running ? "true" : "false");
    }

    function start(event) {
        event.preventDefault();
        if (byId("start").disabled) return;
        var separator = byId("separator").value;
        var entries = MerivoForm.entries(separator);
        MerivoForm.clearInputError();
        MerivoResults.beginRun();
        MerivoForm.keepName();
        chart = null;
        byId("chart-panel").hidden = true;
        byId("chart").textContent = "";
        setRunning(true);
        MerivoEngine.run(entries).then(function (ran) {
            MerivoResults.show(ran, separator);
            var shown = ran.shown;
            if (shown.outcome === "inputError") {
                setRunning(false);
                MerivoForm.showInputError(shown.inputError.field, shown.inputError.message);
            } else if (shown.outcome === "complete") {
                chart = {points: ran.points, separator: separator, analysis: null,
                         run: {surname: entries.surname, firstName: entries.firstName, patronymic: entries.patronymic,
                               seed: shown.seed, operation: entries.operation}};
                return loadAnalysis();
            }
        }).catch(reportFailure).then(function () { setRunning(false); });
    }

    function fillLanguages() {
        var select = byId("language");
        MerivoLanguage.available().forEach(function (language) {
            var option = document.createElement("option");
            option.value = language.code;
            option.textContent = language.name;
            option.lang = language.code;
            select.appendChild(option);
        });
        select.value = MerivoLanguage.current();
    }

    function applyLanguage() {
        MerivoCaptions.apply();
        MerivoForm.retranslate();
        MerivoResults.retranslate();
        redrawChart();
    }

    function startEngine() {
        byId("engine-status").textContent = MerivoCaptions.texts.engineLoading();
        MerivoEngine.start({
            ready: function (startForm) {
                // A worker started again after a failure finds the form as the user left it.
                if (!formFilled) MerivoForm.fill(startForm);
                formFilled = true;
                byId("engine-status").textContent = "";
                byId("start").disabled = false;
            },
            failed: function (error) {
                byId("engine-status").textContent = fillPlaces(MerivoCaptions.texts.engineFailed(), [error]);
            },
            progressMaximum: MerivoResults.setProgressMaximum,
            progressPosition: MerivoResults.setProgressPosition
        });
    }

    MerivoLanguage.choose(MerivoLanguage.preferred());
    fillLanguages();
    byId("separator").value = browsersSeparator();
    MerivoCaptions.apply();
    MerivoForm.connect();
    MerivoResults.connect(reportFailure);
    byId("task-form").addEventListener("submit", start);
    byId("language").addEventListener("change", function () {
        MerivoLanguage.choose(byId("language").value);
        applyLanguage();
    });
    ["overlay-control-limits", "overlay-rule-violations", "overlay-moving-range", "overlay-histogram"].forEach(
        function (id) { byId(id).addEventListener("change", redrawChart); });
    byId("rules").addEventListener("change", function () { loadAnalysis().catch(reportFailure); });
    byId("save-svg").addEventListener("click", function () { if (chart) MerivoPictureExport.saveSvg(picture(true)); });
    byId("save-png").addEventListener("click", function () {
        if (chart) MerivoPictureExport.savePng(picture(true), reportFailure);
    });
    var resizeTimer = null;
    window.addEventListener("resize", function () {
        clearTimeout(resizeTimer);
        resizeTimer = setTimeout(redrawChart, 150);
    });
    startEngine();
})();
