/*
 * Gives the program an output stream over the system's standard output. Written bytes gather in
 * one string, which goes to the platform's WriteAll at 64 KiB, on a flush or at Close. The first
 * error sticks: later writes fail and Close returns it. Close or a flush must come before
 * destruction, which writes out nothing still held.
 */
#include "merivo/output/standard_output.h"

#include <streambuf>
#include <string>
#include <string_view>

#include "output_platform.h"

namespace merivo::output {

// Collects the bytes and hands them to the system a buffer at a time.
class StandardOutput::Buffer final : public std::streambuf {
public:
    Buffer() {
        platform::PrepareProcessForOutput();
        const platform::StandardOutput output = platform::OpenStandardOutput();
        handle_ = output.handle;
        if (output.wasClosed) error_ = platform::ClosedHandleError();
        bytes_.reserve(kSize);
    }

    // Draining needs the handle, so it precedes closing; an earlier error wins over one from
    // closing.
    std::error_code Close() {
        Drain();
        if (handle_ != platform::kNoHandle) {
            const std::error_code closed = platform::CloseHandle(handle_);
            if (!error_) error_ = closed;
            handle_ = platform::kNoHandle;
        }
        return error_;
    }

protected:
    // No put area is set, so single characters arrive here one at a time.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return Drain() ? 0 : traits_type::eof();
        const char character = traits_type::to_char_type(c);
        return Put(std::string_view(&character, 1)) ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* data, std::streamsize count) override {
        return Put(std::string_view(data, static_cast<std::size_t>(count))) ? count : 0;
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    static constexpr std::size_t kSize = 1 << 16;

    bool Put(std::string_view bytes) {
        if (error_) return false;
        // A large piece goes to the system as it is, not through the buffer.
        if (bytes_.empty() && bytes.size() >= kSize) {
            error_ = platform::WriteAll(handle_, bytes);
            return !error_;
        }
        // A large piece behind held bytes is appended too, which keeps the order: 10 held and
        // 70,000 new go out as 70,010.
        bytes_.append(bytes);
        return bytes_.size() < kSize || Drain();
    }

    bool Drain() {
        if (!error_ && !bytes_.empty()) error_ = platform::WriteAll(handle_, bytes_);
        // Cleared after a failure too, so held bytes are never retried.
        bytes_.clear();
        return !error_;
    }

    platform::Handle handle_ = platform::kNoHandle;
    std::error_code error_;
    std::string bytes_;
};

StandardOutput::StandardOutput()
    : buffer_(std::make_unique<Buffer>()), stream_(std::make_unique<std::ostream>(buffer_.get())) {}

StandardOutput::~StandardOutput() = default;

std::ostream& StandardOutput::Stream() { return *stream_; }

std::error_code StandardOutput::Close() {
    stream_->flush();
    return buffer_->Close();
}

}  // namespace merivo::output
