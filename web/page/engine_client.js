// The engine in its Web Worker, seen from the page: requests answered by
// promises, and the run's progress as it goes. The worker is made from the
// sources built into engine.js (a Blob), so that it starts from a local file
// (file://) as from a web server, and its WebAssembly comes along with it.
"use strict";

var MerivoEngine = (function () {
    var worker = null;
    var nextId = 1;
    var waiting = {};
    var listeners = null;

    function failAll(text) {
        Object.keys(waiting).forEach(function (id) {
            waiting[id].reject(new Error(text));
            delete waiting[id];
        });
    }

    function received(event) {
        var message = event.data;
        if (message.kind === "ready") {
            listeners.ready(message.start);
        } else if (message.kind === "loadFailed") {
            listeners.failed(message.error);
        } else if (message.kind === "progressMaximum") {
            listeners.progressMaximum(message.value);
        } else if (message.kind === "progressPosition") {
            listeners.progressPosition(message.value);
        } else if (message.kind === "reply") {
            var request = waiting[message.id];
            delete waiting[message.id];
            if (!request) return;
            if (message.error !== undefined) {
                request.reject(new Error(message.error));
                // A module that failed inside is not trusted again: a new one takes its place.
                restart();
            } else {
                request.resolve(message.result);
            }
        }
    }

    function start(handlers) {
        listeners = handlers;
        try {
            var url = URL.createObjectURL(new Blob([MERIVO_ENGINE.worker], {type: "text/javascript"}));
            worker = new Worker(url);
            URL.revokeObjectURL(url);
            worker.onmessage = received;
            worker.onerror = function (event) {
                event.preventDefault();
                failAll(event.message || "worker error");
                listeners.failed(event.message || "worker error");
            };
            worker.postMessage({kind: "load", wasm: MERIVO_ENGINE.wasm});
        } catch (error) {
            listeners.failed(String(error && error.message ? error.message : error));
        }
    }

    function restart() {
        if (worker) worker.terminate();
        failAll("restarted");
        start(listeners);
    }

    function request(kind, data) {
        return new Promise(function (resolve, reject) {
            var id = nextId++;
            waiting[id] = {resolve: resolve, reject: reject};
            worker.postMessage({kind: kind, id: id, data: data});
        });
    }

    return {
        start: start,
        // The run's outcome, its two lists' texts and the chart's points.
        run: function (entries) { return request("run", entries); },
        analysis: function (rules) { return request("analysis", rules); },
        // The bytes of a list box's text as the window saves it.
        listFile: function (text) { return request("listFile", text); }
    };
})();
