#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace merivo::output {

// A failure of the output; the text names the file or folder and gives the
// system's reason, e.g. "Cannot write file out/studied.txt: No space left on device".
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another run writes into the folder (it holds the folder's lock); nothing
// was written.
class FolderBusyError : public OutputError {
public:
    FolderBusyError(const std::string& message, std::filesystem::path folder)
        : OutputError(message), folder_(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace merivo::output
