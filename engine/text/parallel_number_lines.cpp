#include "engine/text/parallel_number_lines.h"

#include <algorithm>
#include <utility>

#include "engine/series/checked_access.h"
#include "merivo/number_text.h"
#include "merivo/parallel_tasks.h"

namespace merivo {

ParallelNumberLines::ParallelNumberLines(std::span<const float> values, std::string_view decimalSeparator)
    : values_(values),
      decimalSeparator_(decimalSeparator),
      pieces_((values.size() + kPieceValues - 1) / kPieceValues) {}

void ParallelNumberLines::MakePiece(std::size_t piece) {
    const auto first = static_cast<std::int64_t>(piece * kPieceValues);
    const auto end = std::min(static_cast<std::int64_t>(values_.size()), first + std::int64_t{kPieceValues});
    LineTexts& lines = pieces_[piece];
    lines.Clear();
    for (const float value : CheckedRange(values_, first, end)) {
        AppendNumberText(lines.Buffer(), value, decimalSeparator_);
        lines.EndLine();
    }
}

LineTexts ParallelNumberLines::Join() {
    LineTexts all;
    for (LineTexts& piece : pieces_) all.Append(std::move(piece));
    pieces_.clear();
    return all;
}

LineTexts NumberLineTexts(std::span<const float> values, std::string_view decimalSeparator, unsigned threads) {
    ParallelNumberLines lines(values, decimalSeparator);
    RunTasks(lines.PieceCount(), threads, [&lines](std::size_t piece) { lines.MakePiece(piece); });
    return lines.Join();
}

}  // namespace merivo
