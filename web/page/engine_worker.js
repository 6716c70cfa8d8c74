// The Web Worker that holds the engine (merivo_page_engine, whose factory
// createMerivoEngine stands before this in the worker's source): it answers
// the page's requests one after the other, the run's progress passed on as
// the run goes, so that the page stays responsive.
"use strict";

var engine = null;

function bytesOfBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
    return bytes;
}

// A text handed to the engine in memory of its own (a list can be megabytes,
// more than the stack holds).
function withText(text, use) {
    var size = engine.lengthBytesUTF8(text) + 1;
    var at = engine._malloc(size);
    try {
        engine.stringToUTF8(text, at, size);
        return use(at);
    } finally {
        engine._free(at);
    }
}

function load(wasmBase64) {
    createMerivoEngine({
        wasmBinary: bytesOfBase64(wasmBase64),
        onProgressMaximum: function (value) { self.postMessage({kind: "progressMaximum", value: value}); },
        onProgressPosition: function (value) { self.postMessage({kind: "progressPosition", value: value}); }
    }).then(function (module) {
        engine = module;
        self.postMessage({kind: "ready", start: JSON.parse(engine.UTF8ToString(engine._merivo_page_start()))});
    }, function (error) {
        self.postMessage({kind: "loadFailed", error: String(error && error.message ? error.message : error)});
    });
}

var answers = {
    run: function (entries) {
        var shown = JSON.parse(withText(JSON.stringify(entries), function (at) {
            return engine.UTF8ToString(engine._merivo_page_run(at));
        }));
        var count = engine._merivo_page_chart_point_count();
        var first = engine._merivo_page_chart_points() / 4;
        var points = new Float32Array(engine.HEAPF32.subarray(first, first + count));
        return {
            result: {
                shown: shown,
                studied: engine.UTF8ToString(engine._merivo_page_list_text(0)),
                settled: engine.UTF8ToString(engine._merivo_page_list_text(1)),
                points: points
            },
            transfer: [points.buffer]
        };
    },
    analysis: function (rules) {
        return {result: JSON.parse(engine.UTF8ToString(engine._merivo_page_analysis(rules))), transfer: []};
    },
    listFile: function (text) {
        var bytes = withText(text, function (at) {
            var first = engine._merivo_page_list_file(at);
            return engine.HEAPU8.slice(first, first + engine._merivo_page_list_file_size());
        });
        return {result: bytes, transfer: [bytes.buffer]};
    }
};

self.onmessage = function (event) {
    var message = event.data;
    if (message.kind === "load") {
        load(message.wasm);
        return;
    }
    var answer;
    try {
        answer = answers[message.kind](message.data);
    } catch (error) {
        self.postMessage({kind: "reply", id: message.id, error: String(error && error.message ? error.message : error)});
        return;
    }
    self.postMessage({kind: "reply", id: message.id, result: answer.result}, answer.transfer);
};
