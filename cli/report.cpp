#include "report.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis_report.h"
#include "merivo/parallel_tasks.h"
#include "merivo/usable_cpus.h"
#include "version_text.h"

namespace merivo::cli {

namespace {

// A text as a JSON string: quoted and escaped. Names and messages may hold
// bytes that are not UTF-8; they are replaced rather than failing the report.
std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether the texts stand in a JSON string as they are, as the escaping
// would leave them: printable ASCII without quotes or backslashes. Number
// texts are, unless their decimal separator is not; those take the escaping
// text by text.
bool NeedNoEscaping(std::string_view texts) {
    for (const char c : texts) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

// The lines of one block of a list.
struct BlockLines {
    std::size_t first;
    std::size_t end;
};

BlockLines LinesOf(const LineTexts& values, std::size_t block) {
    const std::size_t first = block * LineTexts::kBlockLines;
    return {first, std::min(values.Size(), first + LineTexts::kBlockLines)};
}

// Pieces of a list on their way to the stream: at most this many per thread
// are made and not yet written.
constexpr std::size_t kPiecesAheadPerThread = 4;
// A thread starts for every this many blocks, some 60,000 values: below that a
// list is written before a thread would have started.
constexpr std::size_t kBlocksPerThread = 16;

// A list's blocks written as pieces made on all usable CPUs, in their order:
// a report of millions of values never exists as one document, and the
// stream is called once per block of lines.
template <typename MakePiece>
void WriteListInPieces(std::ostream& out, const LineTexts& values, MakePiece makePiece) {
    const auto threads =
        static_cast<unsigned>(std::clamp<std::size_t>(values.BlockCount() / kBlocksPerThread, 1, UsableCpuCount()));
    MakeInOrder<std::string>(
        values.BlockCount(), threads, kPiecesAheadPerThread * threads,
        [&](std::size_t block, std::string& piece) {
            piece.clear();
            makePiece(LinesOf(values, block), values.BlockTexts(block), piece);
        },
        [&out](const std::string& piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
}

// A list as its indented JSON array.
void WriteJsonArray(std::ostream& out, const LineTexts& values) {
    if (values.Empty()) {
        out << "[]";
        return;
    }
    out << '[';
    WriteListInPieces(out, values, [&values](BlockLines lines, std::string_view texts, std::string& piece) {
        const bool plain = NeedNoEscaping(texts);
        piece.reserve(texts.size() + (lines.end - lines.first) * 8 + 8);
        for (std::size_t k = lines.first; k < lines.end; ++k) {
            piece += k == 0 ? "\n    " : ",\n    ";
            if (plain) {
                piece += '"';
                piece += values[k];
                piece += '"';
            } else {
                piece += JsonString(std::string(values[k]));
            }
        }
    });
    out << "\n  ]";
}

// A list for people: its caption with the number of lines, then a line each.
void WriteTextList(std::ostream& out, const char* caption, const LineTexts& values) {
    out << caption << " (" << values.Size() << "):\n";
    WriteListInPieces(out, values, [&values](BlockLines lines, std::string_view texts, std::string& piece) {
        piece.reserve(texts.size() + (lines.end - lines.first));
        for (std::size_t k = lines.first; k < lines.end; ++k) {
            piece += values[k];
            piece += '\n';
        }
    });
}

}  // namespace

void WriteJsonReport(std::ostream& out, const batch::RunRecord& record, const std::optional<std::string>& error,
                     const ControlChartAnalysis* analysis) {
    // The fields in their order, laid out as a two-space indented dump.
    const char* separator = "{\n  ";
    const auto key = [&](const char* name) {
        out << separator << '"' << name << "\": ";
        separator = ",\n  ";
    };
    const auto text = [&](const char* name, const std::optional<std::string>& value) {
        if (!value) return;
        key(name);
        out << JsonString(*value);
    };
    // A saved answer key says which program and version made it.
    text("generator", VersionText());
    if (record.seed) {
        key("seed");
        out << *record.seed;
    }
    text("upper_limit", record.upperLimitText);
    text("lower_limit", record.lowerLimitText);
    text("defect_count", record.defectsText);
    text("mean", record.meanText);
    text("variance", record.varianceText);
    key("studied");
    WriteJsonArray(out, record.studied);
    key("settled");
    WriteJsonArray(out, record.settled);
    if (analysis != nullptr) {
        key("analysis");
        WriteJsonAnalysis(out, *analysis, 2);
    }
    text("error", error);
    out << "\n}\n";
}

void WriteTextSummary(std::ostream& out, const batch::RunRecord& record, const ControlChartAnalysis* analysis) {
    auto line = [&out](const char* caption, const std::optional<std::string>& value) {
        if (value) out << caption << ": " << *value << "\n";
    };
    if (record.seed) out << "Зерно: " << *record.seed << "\n";
    line("Верхняя граница", record.upperLimitText);
    line("Нижняя граница", record.lowerLimitText);
    line("Бракованные", record.defectsText);
    line("Среднее", record.meanText);
    line("Дисперсия", record.varianceText);
    if (analysis != nullptr) WriteTextAnalysis(out, *analysis);
    WriteTextList(out, "Исследуемый ТП", record.studied);
    WriteTextList(out, "Устоявшийся ТП", record.settled);
}

}  // namespace merivo::cli
