#include "class_folder.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "merivo/batch/answer_key.h"
#include "merivo/batch/saved_list.h"
#include "merivo/output/atomic_files.h"

namespace merivo::batch {
namespace {

// An answer key of a few hundred thousand students.
constexpr std::size_t kMaxKeyBytes = std::size_t{256} * 1024 * 1024;

constexpr const char* kMarkerNote =
    "Задания этой папки создаются, или их создание прервано: пока этот файл здесь, ключа ответов (answers.csv, "
    "answers.json) нет, и списки в папках студентов никаким ключом не описаны. Создайте задания снова.";

bool IsPlainFolderName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The "folder" texts of the document's list under `listKey`: the key's
// students, or the marker's names.
void CollectFolders(const output::Folder& folder, const std::string& fileName, const char* listKey,
                    std::set<std::string>& folders) {
    if (folder.Entry(fileName) != output::FolderEntry::File) return;
    try {
        const auto document = nlohmann::json::parse(folder.ReadFile(fileName, kMaxKeyBytes));
        const auto list = document.find(listKey);
        if (list == document.end() || !list->is_array()) return;
        for (const auto& item : *list) {
            const nlohmann::json* name = &item;
            if (item.is_object()) {
                const auto found = item.find("folder");
                if (found == item.end()) continue;
                name = &*found;
            }
            if (name->is_string() && IsPlainFolderName(name->get<std::string>())) {
                folders.insert(name->get<std::string>());
            }
        }
    } catch (const std::exception&) {
        // A key or marker that cannot be read names no folder.
    }
}

}  // namespace

std::vector<std::string> EarlierStudentFolders(const output::Folder& folder) {
    std::set<std::string> folders;
    CollectFolders(folder, kAnswersJsonFile, "students", folders);
    CollectFolders(folder, kRewriteMarkerName, "folders", folders);
    return {folders.begin(), folders.end()};
}

void MarkForRewrite(const output::Folder& folder, const std::vector<std::string>& studentFolders) {
    nlohmann::ordered_json marker;
    marker["note"] = kMarkerNote;
    marker["folders"] = studentFolders;
    output::RemoveLeftoverTemporaryFiles(folder, kRewriteMarkerName);
    output::AtomicFileGroup files;
    files.Add(folder, kRewriteMarkerName)
        .Write(marker.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    // The mark's bytes, its place and the key's going, in one sync: a mark
    // that is there is whole.
    files.FinishUnsynced();
    output::SyncFileSystems({&folder});
    files.PutInPlace();
    for (const AnswerKeyFile& file : kAnswerKeyFiles) folder.RemoveFile(std::string(file.name));
    output::SyncFileSystems({&folder});
}

void RemoveRewriteMarker(const output::Folder& folder) {
    folder.RemoveFile(kRewriteMarkerName);
    folder.Sync();
}

ListsRemoval RemoveStudentLists(const output::Folder& folder, const std::string& name) {
    {
        const auto student = folder.ExistingChild(name);
        if (!student) return ListsRemoval::NothingThere;
        for (const char* list : kSavedListNames) student->RemoveFile(list);
        output::RemoveLeftoverTemporaryFiles(*student,
                                             std::vector<std::string>(kSavedListNames.begin(), kSavedListNames.end()));
    }
    // The student's folder is closed first: Windows removes no folder that is open.
    return folder.RemoveFolderIfEmpty(name) ? ListsRemoval::FolderRemoved : ListsRemoval::OtherFilesKept;
}

}  // namespace merivo::batch
