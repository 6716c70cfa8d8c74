#pragma once

// The C interface of the engine compiled to WebAssembly for the web page
// (web/page/engine_worker.js calls it in its Web Worker). Texts go in and out
// as UTF-8 C strings; a returned text or array stays valid until the next call
// that returns one of its kind. JSON carries the structured values.

#include <cstdint>

extern "C" {

// The form as a new main window shows it, and the control operations:
// {"fields": {"1": "Заданов", ..., "8": "100"} (by the input field's number),
//  "limitsKnown": true, "operation": 1,
//  "operations": [{"number": 1, "caption": "1-я контрольная операция"}, ...]}
const char* merivo_page_start();

// Presses "Старт" with the form's entries:
// {"surname", "firstName", "patronymic", "nominal", "count": texts as typed,
//  "limitsKnown": bool, "upper", "lower", "defects": texts, "operation": number,
//  "separator": the decimal separator (one character)}.
// The progress bar's maximum and position go to the page as the run sets them
// (Module.onProgressMaximum, Module.onProgressPosition). Returns what the run
// showed, as far as it came:
// {"outcome": "complete" | "inputError" | "failure",
//  "seed", "upperLimit", "lowerLimit", "defects", "mean", "variance" (those it got to),
//  "inputError": {"message", "field"}, "failure": {"message", "pattern", "values"},
//  "studiedCount", "settledCount", "chart": whether it got to the chart,
//  "fileNameStem": the full name as a file name holds it}.
// An entry that no spin button or radio button of the window could hold (a
// percentage outside 0 to 100, an operation the table does not have) is
// refused as an input check would be, with the class roster's message for it.
const char* merivo_page_run(const char* entriesJson);

// The last run's list as its box holds it (0: the studied list, 1: the
// settled list): every line followed by a line feed.
const char* merivo_page_list_text(int list);

// The points the last run handed to its chart; none when it got no chart.
const float* merivo_page_chart_points();
std::int32_t merivo_page_chart_point_count();

// What the chart's overlays show of the last run's chart (rules: 0 all eight
// Nelson rules, 1 the four Western Electric rules), as JSON: {"count",
// "upperLimit", "lowerLimit", "limits": {"centre", "meanMovingRange", "sigma",
// "upper", "lower", "movingRangeUpper"} or null, "standardDeviation",
// "movingRanges": [...], "breaks": [[positions of rule 1], ... [rule 8]],
// "rulesOn": [8 booleans], "runOnOneSideLength": rule 2's run, "histogram": {"low", "width", "counts"}}.
const char* merivo_page_analysis(int rules);

// The bytes of a saved list, as the window's "Сохранить" writes the box's
// text: every line break as CR LF, in Windows-1251. Their number is
// merivo_page_list_file_size().
const char* merivo_page_list_file(const char* boxText);
std::int32_t merivo_page_list_file_size();

}  // extern "C"
