#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace merivo {

// The lines of a list, their texts one after the other in blocks of
// kBlockLines lines (the last block may hold fewer): a list of a million
// number texts is a few hundred allocations, none of them large, not a
// million, and whole blocks made elsewhere (on other threads) join a list
// without being copied. A line may hold any bytes, a line break too; its end
// is kept apart from its text.
class LineTexts {
public:
    static constexpr std::size_t kBlockLines = 4096;

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const LineTexts* lines, std::size_t index) : lines_(lines), index_(index) {}

        std::string_view operator*() const { return (*lines_)[index_]; }
        std::string_view operator[](difference_type offset) const { return *(*this + offset); }
        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }
        Iterator& operator+=(difference_type offset) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        Iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
        friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
        friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

    private:
        const LineTexts* lines_ = nullptr;
        std::size_t index_ = 0;
    };

    using value_type = std::string_view;
    using const_iterator = Iterator;
    using iterator = Iterator;
    using size_type = std::size_t;

    LineTexts() = default;
    LineTexts(std::initializer_list<std::string_view> lines);

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    std::string_view operator[](std::size_t line) const {
        const Block& block = blocks_[line / kBlockLines];
        const std::size_t k = line % kBlockLines;
        const std::size_t begin = k == 0 ? 0 : block.ends[k - 1];
        return {block.texts.data() + begin, block.ends[k] - begin};
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, Size()}; }

    // Block k holds the lines from k * kBlockLines on; its texts, one after
    // the other with nothing between them.
    std::size_t BlockCount() const { return blocks_.size(); }
    std::string_view BlockTexts(std::size_t block) const {
        const Block& b = blocks_[block];
        return {b.texts.data(), b.ends.empty() ? 0 : b.ends.back()};
    }

    void Clear();
    void Append(std::string_view line);
    void Append(const LineTexts& lines);
    // The same lines; their blocks are taken as they are when this list ends
    // on a whole block (or is empty), copied otherwise.
    void Append(LineTexts&& lines);

    // A line written straight into the buffer: what is appended to Buffer()
    // after the last EndLine() becomes the next line.
    std::string& Buffer() { return OpenBlock().texts; }
    void EndLine();

    friend bool operator==(const LineTexts& a, const LineTexts& b) = default;

private:
    struct Block {
        std::string texts;
        std::vector<std::uint32_t> ends;  // of each line in texts
        friend bool operator==(const Block& a, const Block& b) = default;
    };

    // The block that the next line goes into.
    Block& OpenBlock() {
        if (blocks_.empty() || blocks_.back().ends.size() == kBlockLines) StartBlock();
        return blocks_.back();
    }
    void StartBlock();

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

}  // namespace merivo
