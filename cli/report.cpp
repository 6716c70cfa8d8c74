#include "cli/report.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/windows1251.h"

namespace merivo::cli {

std::string JsonReport(const RunRecord& record, const std::optional<std::string>& error) {
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    if (record.seed) report["seed"] = *record.seed;
    if (record.upperLimitText) report["upper_limit"] = *record.upperLimitText;
    if (record.lowerLimitText) report["lower_limit"] = *record.lowerLimitText;
    if (record.defectsText) report["defect_count"] = *record.defectsText;
    if (record.meanText) report["mean"] = *record.meanText;
    if (record.varianceText) report["variance"] = *record.varianceText;
    report["studied"] = record.studied;
    report["settled"] = record.settled;
    if (error) report["error"] = *error;
    // Names and messages may hold bytes that are not UTF-8; they are replaced
    // rather than failing the report.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string TextSummary(const RunRecord& record) {
    std::ostringstream text;
    auto line = [&text](const char* caption, const std::optional<std::string>& value) {
        if (value) text << caption << ": " << *value << "\n";
    };
    if (record.seed) text << "Зерно: " << *record.seed << "\n";
    line("Верхняя граница", record.upperLimitText);
    line("Нижняя граница", record.lowerLimitText);
    line("Бракованные", record.defectsText);
    line("Среднее", record.meanText);
    line("Дисперсия", record.varianceText);
    auto list = [&text](const char* caption, const std::vector<std::string>& values) {
        text << caption << " (" << values.size() << "):\n";
        for (const auto& value : values) text << value << "\n";
    };
    list("Исследуемый ТП", record.studied);
    list("Устоявшийся ТП", record.settled);
    return text.str();
}

void WriteValueList(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("Cannot create file " + path.string());
    for (const auto& line : lines) file << EncodeWindows1251(line) << "\r\n";
    file.close();
    if (!file) throw std::runtime_error("Stream write error");
}

}  // namespace merivo::cli
