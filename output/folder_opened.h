#pragma once

#include "merivo/output/folder.h"
#include "output_platform.h"

namespace merivo::output {

// The system's open folder behind a Folder; closed when the last copy goes.
struct Folder::Opened {
    platform::FolderHandle folder;

    Opened() = default;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() { platform::CloseFolder(folder); }
};

// Names and messages as UTF-8 texts, on Windows too, where a path made from a
// plain text would read it in the ANSI code page.
std::string NameOf(const std::filesystem::path& path);
std::filesystem::path PathOfName(const std::string& name);
std::string Failure(const char* what, const std::filesystem::path& path, const std::error_code& reason);

}  // namespace merivo::output
