#include "merivo/batch/saved_list.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "merivo/output/atomic_files.h"
#include "merivo/windows1251.h"

namespace merivo::batch {
namespace {

// Written in pieces of about 64 KB: a list of millions of values never
// exists twice in memory, and the file is called once per piece. ASCII texts
// (number texts with an ASCII separator) are the same bytes in Windows-1251;
// a list with other characters is encoded line by line.
void WriteList(output::AtomicFileGroup::File& file, const LineTexts& lines) {
    constexpr std::size_t kPieceSize = 1 << 16;
    bool ascii = true;
    for (std::size_t block = 0; block < lines.BlockCount() && ascii; ++block) {
        const std::string_view texts = lines.BlockTexts(block);
        ascii = std::all_of(texts.begin(), texts.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    std::string piece;
    for (const std::string_view line : lines) {
        if (ascii) piece += line;
        else piece += EncodeWindows1251(line);
        piece += "\r\n";
        if (piece.size() >= kPieceSize) {
            file.Write(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) file.Write(piece);
}

}  // namespace

std::unique_ptr<output::AtomicFileGroup> WriteSavedListFiles(const output::Folder& folder, const RunRecord& record) {
    // A folder made just now holds no leftovers.
    if (!folder.WasCreated()) {
        output::RemoveLeftoverTemporaryFiles(folder,
                                             std::vector<std::string>(kSavedListNames.begin(), kSavedListNames.end()));
    }
    auto files = std::make_unique<output::AtomicFileGroup>();
    WriteList(files->Add(folder, kStudiedListName), record.studied);
    WriteList(files->Add(folder, kSettledListName), record.settled);
    return files;
}

void WriteSavedLists(const output::Folder& folder, const RunRecord& record) {
    WriteSavedListFiles(folder, record)->Commit();
}

void WriteSavedLists(const std::filesystem::path& folder, const RunRecord& record) {
    WriteSavedLists(output::Folder::OpenOrCreate(folder), record);
}

}  // namespace merivo::batch
