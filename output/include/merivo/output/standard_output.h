#pragma once

#include <memory>
#include <ostream>
#include <system_error>

namespace merivo::output {

// The process's standard output as a stream that keeps the first failure to
// write it. A closed standard output is such a failure too (and nothing opened
// later takes its place). Close flushes, closes and gives the failure, if any:
// a report that did not reach its file is never taken for a written one.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    std::ostream& Stream();

    // The first error of the output, or none when every byte was written.
    std::error_code Close();

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

}  // namespace merivo::output
