#include "merivo/web/page_interface.h"

#include <emscripten.h>

#include <string>

#include "list_file_bytes.h"
#include "page_session.h"

namespace {

merivo::web::PageSession& Session() {
    static merivo::web::PageSession session;
    return session;
}

// The texts handed out, each kept until the next of its kind.
std::string& Kept(int kind) {
    static std::string kept[5];
    return kept[kind];
}

const char* Keep(int kind, std::string text) {
    Kept(kind) = std::move(text);
    return Kept(kind).c_str();
}

enum KeptKind { kStartForm, kRunShown, kListText, kAnalysis, kListFile };

// A text that is not UTF-8 (none should be) reaches the page with U+FFFD in
// its place rather than as a failure.
std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The page's worker is told of the bar as the run goes; it passes each step
// on to the page while the run goes on.
EM_JS(void, merivo_page_progress_maximum, (std::int32_t maximum), { Module["onProgressMaximum"](maximum); });
EM_JS(void, merivo_page_progress_position, (std::int32_t position), { Module["onProgressPosition"](position); });

extern "C" {

const char* merivo_page_start() { return Keep(kStartForm, JsonText(merivo::web::PageSession::StartForm())); }

const char* merivo_page_run(const char* entriesJson) {
    nlohmann::json entries = nlohmann::json::parse(entriesJson, nullptr, false);
    const merivo::batch::ProgressWatch progress{[](std::int32_t maximum) { merivo_page_progress_maximum(maximum); },
                                                [](std::int32_t position) { merivo_page_progress_position(position); }};
    return Keep(kRunShown, JsonText(Session().Run(entries, progress)));
}

const char* merivo_page_list_text(int list) { return Keep(kListText, Session().ListText(list)); }

const float* merivo_page_chart_points() { return Session().ChartPoints().data(); }

std::int32_t merivo_page_chart_point_count() { return static_cast<std::int32_t>(Session().ChartPoints().size()); }

const char* merivo_page_analysis(int rules) { return Keep(kAnalysis, JsonText(Session().Analysis(rules))); }

const char* merivo_page_list_file(const char* boxText) { return Keep(kListFile, merivo::web::ListFileBytes(boxText)); }

std::int32_t merivo_page_list_file_size() { return static_cast<std::int32_t>(Kept(kListFile).size()); }

}  // extern "C"
