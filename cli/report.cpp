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

// The lists go to the stream in pieces of about this size, gathered in a
// buffer: a report of millions of values never exists as one document, and
// the stream is called once per piece rather than several times per value.
constexpr std::size_t kPieceSize = 1 << 16;

class PieceWriter {
public:
    explicit PieceWriter(std::ostream& out) : out_(out) { piece_.reserve(kPieceSize + 256); }

    std::string& Piece() { return piece_; }
    void FlushIfFull() {
        if (piece_.size() >= kPieceSize) Flush();
    }
    void Flush() {
        out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
        piece_.clear();
    }

private:
    std::ostream& out_;
    std::string piece_;
};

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

// Pieces of a list's JSON array on their way to the stream: at most this many
// per thread are made and not yet written.
constexpr std::size_t kPiecesAheadPerThread = 4;

// The array's elements of one block of texts, each after its separator.
void MakeJsonElements(const LineTexts& values, std::size_t block, std::string& piece) {
    piece.clear();
    const std::size_t first = block * LineTexts::kBlockLines;
    const std::size_t end = std::min(values.Size(), first + LineTexts::kBlockLines);
    const bool plain = NeedNoEscaping(values.BlockTexts(block));
    piece.reserve(values.BlockTexts(block).size() + (end - first) * 8 + 8);
    for (std::size_t k = first; k < end; ++k) {
        piece += k == 0 ? "\n    " : ",\n    ";
        if (plain) {
            piece += '"';
            piece += values[k];
            piece += '"';
        } else {
            piece += JsonString(std::string(values[k]));
        }
    }
}

// A list as its indented JSON array, the pieces made on all usable CPUs and
// written in their order.
void WriteJsonArray(std::ostream& out, const LineTexts& values) {
    if (values.Empty()) {
        out << "[]";
        return;
    }
    out << '[';
    const unsigned threads = UsableCpuCount();
    MakeInOrder<std::string>(
        values.BlockCount(), threads, kPiecesAheadPerThread * threads,
        [&values](std::size_t block, std::string& piece) { MakeJsonElements(values, block, piece); },
        [&out](const std::string& piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    out << "\n  ]";
}

// A list for people: its caption with the number of lines, then a line each.
void WriteTextList(std::ostream& out, const char* caption, const LineTexts& values) {
    out << caption << " (" << values.Size() << "):\n";
    PieceWriter writer(out);
    std::string& piece = writer.Piece();
    for (const std::string_view value : values) {
        piece += value;
        piece += '\n';
        writer.FlushIfFull();
    }
    writer.Flush();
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
