#pragma once

// The folder of a class's tasks as a batch finds it and leaves it: the answer
// key of an earlier batch, the marker that says the folder is being
// rewritten, and the students' folders of earlier batches.

#include <string>
#include <vector>

#include "merivo/output/folder.h"

namespace merivo::batch {

// While it is there, the folder has no answer key: a batch is writing it, or
// one was stopped before it wrote its key. It names every student's folder
// that may hold lists no key describes.
inline constexpr char kRewriteMarkerName[] = "answers.incomplete.json";

// The students' folders that the folder's answer key and rewrite marker name;
// names that are not a single plain folder name are left out, and so is
// anything of a file that cannot be read as the key or the marker.
std::vector<std::string> EarlierStudentFolders(const output::Folder& folder);

// Marks the folder as being rewritten: writes the rewrite marker, naming the
// students' folders, removes the answer key, and makes both durable with one
// sync.
void MarkForRewrite(const output::Folder& folder, const std::vector<std::string>& studentFolders);

// Removes the rewrite marker and makes that durable.
void RemoveRewriteMarker(const output::Folder& folder);

// What became of a student's folder whose lists were removed.
enum class ListsRemoval {
    NothingThere,    // no such folder
    FolderRemoved,   // its lists removed, and the folder with them
    OtherFilesKept,  // its lists removed; the folder holds other files and stays
};

// Removes studied.txt and settled.txt from the student's folder `name` (and
// the leftovers of their writers), then the folder itself when nothing else
// is in it. Throws output::OutputError when something cannot be removed or
// `name` is not a folder.
ListsRemoval RemoveStudentLists(const output::Folder& folder, const std::string& name);

}  // namespace merivo::batch
