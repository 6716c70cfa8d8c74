#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include "merivo/batch/headless_task_view.h"
#include "merivo/output/atomic_files.h"
#include "merivo/output/folder.h"

namespace merivo::batch {

inline constexpr char kStudiedListName[] = "studied.txt";
inline constexpr char kSettledListName[] = "settled.txt";
// Both, in the order the lists are written and named.
inline constexpr std::array<const char*, 2> kSavedListNames = {kStudiedListName, kSettledListName};

// The run's two lists as files of the folder, studied.txt and settled.txt,
// each as the window's "Сохранить" writes a list that a run filled: every
// line in Windows-1251 followed by CR LF, nothing else. The files are written
// but not yet in place (see AtomicFileGroup); temporary files that writers
// which no longer run left beside them are removed first. Throws
// output::OutputError naming the file and the system's reason.
std::unique_ptr<output::AtomicFileGroup> WriteSavedListFiles(const output::Folder& folder, const RunRecord& record);

// The same, put in place at once: both files are written whole before either
// replaces an earlier one.
void WriteSavedLists(const output::Folder& folder, const RunRecord& record);
// The same for the folder at the path, made when missing.
void WriteSavedLists(const std::filesystem::path& folder, const RunRecord& record);

}  // namespace merivo::batch
