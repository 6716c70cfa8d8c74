#pragma once

#include <filesystem>

#include "merivo/batch/headless_task_view.h"

namespace merivo::batch {

// Writes the run's two lists into the folder (made if missing) as
// studied.txt and settled.txt, each as the window's "Сохранить" writes a list
// that a run filled: every line in Windows-1251 followed by CR LF, nothing
// else. Both files are written whole before either replaces an earlier one;
// temporary files that a killed earlier writer left beside them are removed.
// Throws output::OutputError naming the file and the system's reason.
void WriteSavedLists(const std::filesystem::path& folder, const RunRecord& record);

}  // namespace merivo::batch
