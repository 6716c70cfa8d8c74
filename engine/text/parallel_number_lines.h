#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"
#include "merivo/line_texts.h"

namespace merivo {

// The number texts of a series, one a line, made piece by piece on several
// threads: the same lines, byte for byte, as AppendNumberText of each value
// in turn. The pieces are made by RunTasks (any thread, any order); each is
// whole blocks of lines, so that they join into one list without a copy.
class ParallelNumberLines {
public:
    // Values in a piece: about a millisecond of work.
    static constexpr std::size_t kPieceValues = 4 * LineTexts::kBlockLines;

    ParallelNumberLines(std::span<const float> values, std::string_view decimalSeparator);

    std::size_t PieceCount() const { return pieces_.size(); }
    void MakePiece(std::size_t piece);
    // Once every piece is made: the whole list.
    LineTexts Join();

private:
    std::span<const float> values_;
    std::string decimalSeparator_;
    std::vector<LineTexts> pieces_;
};

// The lines of the values made on up to `threads` threads (0: every usable CPU).
LineTexts NumberLineTexts(std::span<const float> values, std::string_view decimalSeparator, unsigned threads);

}  // namespace merivo
