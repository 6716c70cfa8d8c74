// Makes the engine's Unicode tables (engine/text/unicode_tables.cpp) from the
// Unicode Character Database: the canonical combining classes, the canonical
// decompositions and compositions (for NFC) and the full case foldings. The
// tables are checked in, so that the engine builds anywhere (also for
// Windows, where no library for this is at hand); a test makes them again
// from the database and compares.
//
//     generate_unicode_tables <folder of UnicodeData.txt> <output file>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CodePoint = std::uint32_t;

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

CodePoint Hex(const std::string& text) { return static_cast<CodePoint>(std::stoul(Trimmed(text), nullptr, 16)); }

std::vector<CodePoint> HexList(const std::string& text) {
    std::vector<CodePoint> list;
    std::istringstream in(text);
    std::string word;
    while (in >> word) list.push_back(Hex(word));
    return list;
}

std::ifstream Open(const std::string& folder, const std::string& name) {
    std::ifstream file(folder + "/" + name);
    if (!file) throw std::runtime_error("cannot read " + folder + "/" + name);
    return file;
}

// The line without its comment; empty for comment lines.
std::string Data(const std::string& line) { return line.substr(0, line.find('#')); }

struct Database {
    std::string version;
    std::map<CodePoint, int> combiningClasses;                   // the classes other than 0
    std::map<CodePoint, std::vector<CodePoint>> decompositions;  // canonical only
    std::set<CodePoint> compositionExclusions;                   // Full_Composition_Exclusion
    std::map<CodePoint, std::vector<CodePoint>> caseFoldings;    // statuses C and F
};

void ReadUnicodeData(const std::string& folder, Database& database) {
    std::ifstream file = Open(folder, "UnicodeData.txt");
    std::string line;
    while (std::getline(file, line)) {
        const auto fields = Fields(line, ';');
        if (fields.size() < 6) continue;
        const CodePoint codePoint = Hex(fields[0]);
        const int combiningClass = std::stoi(fields[3]);
        if (combiningClass != 0) database.combiningClasses[codePoint] = combiningClass;
        // "<compat> ..." and the like are compatibility decompositions, not NFC's.
        if (!fields[5].empty() && fields[5][0] != '<') database.decompositions[codePoint] = HexList(fields[5]);
    }
}

void ReadCompositionExclusions(const std::string& folder, Database& database) {
    std::ifstream file = Open(folder, "DerivedNormalizationProps.txt");
    std::string line;
    std::getline(file, line);
    // "# DerivedNormalizationProps-15.0.0.txt"
    const std::size_t dash = line.find('-');
    database.version = dash == std::string::npos ? "?" : line.substr(dash + 1, line.find(".txt") - dash - 1);
    while (std::getline(file, line)) {
        const auto fields = Fields(Data(line), ';');
        if (fields.size() != 2 || Trimmed(fields[1]) != "Full_Composition_Exclusion") continue;
        const std::string range = Trimmed(fields[0]);
        const std::size_t dots = range.find("..");
        const CodePoint first = Hex(range.substr(0, dots));
        const CodePoint last = dots == std::string::npos ? first : Hex(range.substr(dots + 2));
        for (CodePoint codePoint = first; codePoint <= last; ++codePoint) {
            database.compositionExclusions.insert(codePoint);
        }
    }
}

void ReadCaseFolding(const std::string& folder, Database& database) {
    std::ifstream file = Open(folder, "CaseFolding.txt");
    std::string line;
    while (std::getline(file, line)) {
        const auto fields = Fields(Data(line), ';');
        if (fields.size() < 3) continue;
        const std::string status = Trimmed(fields[1]);
        if (status != "C" && status != "F") continue;
        database.caseFoldings[Hex(fields[0])] = HexList(fields[2]);
    }
}

std::string CodeText(CodePoint codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", codePoint);
    return text;
}

// Rows of a table, several to a line.
class TableWriter {
public:
    explicit TableWriter(std::ostream& out) : out_(out) {}
    void Row(const std::string& row) {
        const std::string item = row + ",";
        if (column_ > 0 && column_ + 1 + item.size() > 116) {
            out_ << "\n";
            column_ = 0;
        }
        out_ << (column_ == 0 ? "    " : " ") << item;
        column_ += (column_ == 0 ? 4 : 1) + item.size();
    }
    void End() {
        if (column_ > 0) out_ << "\n";
        column_ = 0;
    }

private:
    std::ostream& out_;
    std::size_t column_ = 0;
};

void WriteCombiningClasses(std::ostream& out, const Database& database) {
    // Runs of neighbouring code points with the same class.
    std::vector<std::array<CodePoint, 3>> runs;
    for (const auto& [codePoint, combiningClass] : database.combiningClasses) {
        const auto cls = static_cast<CodePoint>(combiningClass);
        if (!runs.empty() && runs.back()[1] + 1 == codePoint && runs.back()[2] == cls) {
            runs.back()[1] = codePoint;
        } else {
            runs.push_back({codePoint, codePoint, cls});
        }
    }
    out << "constexpr CombiningClassRun kCombiningClassRuns[] = {\n";
    TableWriter table(out);
    for (const auto& run : runs) {
        table.Row("{" + CodeText(run[0]) + ", " + CodeText(run[1]) + ", " + std::to_string(run[2]) + "}");
    }
    table.End();
    out << "};\n\n";
}

void WriteDecompositions(std::ostream& out, const Database& database) {
    out << "constexpr Decomposition kDecompositions[] = {\n";
    TableWriter table(out);
    for (const auto& [codePoint, parts] : database.decompositions) {
        if (parts.empty() || parts.size() > 2) throw std::runtime_error("a canonical decomposition of 1 or 2 expected");
        table.Row("{" + CodeText(codePoint) + ", " + CodeText(parts[0]) + ", " +
                  (parts.size() == 2 ? CodeText(parts[1]) : std::string("0")) + "}");
    }
    table.End();
    out << "};\n\n";
}

void WriteCompositions(std::ostream& out, const Database& database) {
    // The primary composites: a decomposition of two, not excluded.
    std::vector<std::array<CodePoint, 3>> pairs;
    for (const auto& [codePoint, parts] : database.decompositions) {
        if (parts.size() == 2 && database.compositionExclusions.count(codePoint) == 0) {
            pairs.push_back({parts[0], parts[1], codePoint});
        }
    }
    std::sort(pairs.begin(), pairs.end());
    out << "constexpr Composition kCompositions[] = {\n";
    TableWriter table(out);
    for (const auto& pair : pairs) {
        table.Row("{" + CodeText(pair[0]) + ", " + CodeText(pair[1]) + ", " + CodeText(pair[2]) + "}");
    }
    table.End();
    out << "};\n\n";
}

void WriteCaseFoldings(std::ostream& out, const Database& database) {
    out << "constexpr CaseFolding kCaseFoldings[] = {\n";
    TableWriter table(out);
    for (const auto& [codePoint, folded] : database.caseFoldings) {
        if (folded.empty() || folded.size() > 3) throw std::runtime_error("a case folding of 1 to 3 expected");
        std::string row = "{" + CodeText(codePoint) + ", {";
        for (std::size_t k = 0; k < 3; ++k) {
            row += (k > 0 ? ", " : "") + (k < folded.size() ? CodeText(folded[k]) : std::string("0"));
        }
        table.Row(row + "}}");
    }
    table.End();
    out << "};\n\n";
}

void WriteTables(std::ostream& out, const Database& database) {
    out << "// The Unicode Character Database " << database.version
        << " (UnicodeData.txt, DerivedNormalizationProps.txt,\n"
           "// CaseFolding.txt) as the engine's tables. Made by tools/unicode_tables from\n"
           "// Debian's unicode-data; do not edit: cmake --build build --target regenerate_unicode_tables\n"
           "\n"
           "#include \"engine/text/unicode_tables.h\"\n"
           "\n"
           "// clang-format off\n"
           "namespace merivo::unicode {\n"
           "namespace {\n"
           "\n";
    WriteCombiningClasses(out, database);
    WriteDecompositions(out, database);
    WriteCompositions(out, database);
    WriteCaseFoldings(out, database);
    out << "}  // namespace\n"
           "\n"
           "const char* UnicodeVersion() { return \""
        << database.version
        << "\"; }\n"
           "std::span<const CombiningClassRun> CombiningClassRuns() { return kCombiningClassRuns; }\n"
           "std::span<const Decomposition> Decompositions() { return kDecompositions; }\n"
           "std::span<const Composition> Compositions() { return kCompositions; }\n"
           "std::span<const CaseFolding> CaseFoldings() { return kCaseFoldings; }\n"
           "\n"
           "}  // namespace merivo::unicode\n"
           "// clang-format on\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: generate_unicode_tables <folder of UnicodeData.txt> <output file>\n";
        return 2;
    }
    try {
        Database database;
        ReadUnicodeData(argv[1], database);
        ReadCompositionExclusions(argv[1], database);
        ReadCaseFolding(argv[1], database);
        std::ofstream out(argv[2], std::ios::binary);
        WriteTables(out, database);
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "generate_unicode_tables: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
