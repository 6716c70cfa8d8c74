#pragma once

// A small class's answer key and the students' answers as a file, for the
// grading's tests.

#include <string>
#include <vector>

#include "merivo/batch/answer_key.h"
#include "merivo/grading/submitted_answers.h"

namespace merivo::grading::testing_support {

// A student of the key with figures, as a batch leaves an ok row.
inline batch::StudentAnswer KeyStudent(int row, std::string surname, std::string firstName, std::string patronymic,
                                       std::vector<std::string> otherCells, std::string defects, std::string mean,
                                       std::string variance) {
    batch::StudentAnswer answer;
    answer.rowNumber = row;
    answer.surname = std::move(surname);
    answer.firstName = std::move(firstName);
    answer.patronymic = std::move(patronymic);
    answer.folder = answer.surname + " " + answer.firstName + " " + answer.patronymic;
    answer.seed = 1;
    answer.nominal = "5";
    answer.defectPercent = "5";
    answer.count = "60";
    answer.operation = "1";
    answer.upperLimit = "6";
    answer.lowerLimit = "4";
    answer.defectCount = std::move(defects);
    answer.mean = std::move(mean);
    answer.variance = std::move(variance);
    answer.status = batch::kStatusOk;
    answer.otherCells = std::move(otherCells);
    return answer;
}

// The lines joined, each ended by CR LF, as a spreadsheet saves them.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace merivo::grading::testing_support
