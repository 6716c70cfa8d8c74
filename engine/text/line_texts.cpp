#include "merivo/line_texts.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace merivo {

LineTexts::LineTexts(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) Append(line);
}

void LineTexts::Clear() {
    blocks_.clear();
    size_ = 0;
}

void LineTexts::StartBlock() {
    // A block that is full keeps no more memory than its texts need (a
    // doubling buffer can hold twice as much), and the next one starts with
    // room for as many bytes, most lists' blocks being much alike.
    std::size_t room = 0;
    if (!blocks_.empty()) {
        std::string& full = blocks_.back().texts;
        if (full.capacity() > full.size() + full.size() / 4) full.shrink_to_fit();
        room = full.size() + full.size() / 8;
    }
    blocks_.emplace_back();
    blocks_.back().texts.reserve(room);
}

void LineTexts::EndLine() {
    Block& block = OpenBlock();
    if (block.texts.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a block of lines longer than 4 GB");
    }
    block.ends.push_back(static_cast<std::uint32_t>(block.texts.size()));
    ++size_;
}

void LineTexts::Append(std::string_view line) {
    Buffer() += line;
    EndLine();
}

void LineTexts::Append(const LineTexts& lines) {
    for (const std::string_view line : lines) Append(line);
}

void LineTexts::Append(LineTexts&& lines) {
    if (size_ % kBlockLines != 0 || &lines == this) {
        Append(static_cast<const LineTexts&>(lines));
        return;
    }
    // Every block here is whole, and so is every block there but the last:
    // the blocks line up as they are.
    if (blocks_.empty()) {
        blocks_ = std::move(lines.blocks_);
    } else {
        blocks_.reserve(blocks_.size() + lines.blocks_.size());
        for (Block& block : lines.blocks_) blocks_.push_back(std::move(block));
    }
    size_ += lines.size_;
    lines.Clear();
}

}  // namespace merivo
