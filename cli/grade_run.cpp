#include "grade_run.h"

#include <exception>
#include <filesystem>

#include "merivo/batch/answer_key.h"
#include "merivo/cli/cli_run.h"
#include "merivo/grading/class_grades.h"
#include "merivo/grading/grade_files.h"
#include "merivo/grading/submitted_answers.h"
#include "merivo/utf8_path.h"

namespace merivo::cli {
namespace {

std::string SeparatorName(char separator) {
    return separator == '\t' ? "табуляция" : std::string("«") + separator + "»";
}

std::string FullName(const std::string& surname, const std::string& firstName, const std::string& patronymic) {
    std::string name = surname;
    for (const std::string* part : {&firstName, &patronymic}) {
        if (!part->empty()) name += (name.empty() ? "" : " ") + *part;
    }
    return name;
}

std::string NameOf(const grading::StudentGrade& grade) {
    return FullName(grade.surname, grade.firstName, grade.patronymic);
}

std::string RowsText(const std::vector<int>& rows) {
    std::string text;
    for (const int row : rows) text += (text.empty() ? "" : ", ") + std::to_string(row);
    return text;
}

// The students of one status, each with what the line adds about them.
void WriteStudents(std::ostream& out, const grading::ClassGrades& grades, grading::GradeStatus status,
                   const std::string& title) {
    std::vector<const grading::StudentGrade*> students;
    for (const grading::StudentGrade& grade : grades.students) {
        if (grade.status == status) students.push_back(&grade);
    }
    if (students.empty()) return;
    out << title << ": " << students.size() << "\n";
    for (const grading::StudentGrade* grade : students) {
        out << "  строка " << grade->rowNumber << ": " << NameOf(*grade);
        if (status == grading::GradeStatus::SeveralSubmissions) {
            out << " (строки " << RowsText(grade->submissionRows) << " файла ответов)";
        }
        out << "\n";
    }
}

void WriteSummary(std::ostream& out, const CliOptions& options, const batch::AnswerKey& key,
                  const grading::SubmittedAnswers& submitted, const grading::ClassGrades& grades,
                  const std::string& separator) {
    out << "Ключ ответов: " << Utf8Text(PathFromUtf8(*options.gradeKeyFolder) / batch::kAnswersJsonFile)
        << " (студентов: " << key.answers.size() << ")\n";
    out << "Ответы: " << options.answersFile << " (" << RosterEncodingName(submitted.encoding) << ", разделитель "
        << SeparatorName(submitted.separator) << ", строк: " << submitted.rows.size() << ")\n";
    out << "Сопоставление: "
        << (grades.matchedBy ? "по столбцу «" + *grades.matchedBy + "»" : std::string("по фамилии, имени и отчеству"))
        << "\n";
    out << "Правило: " << grading::RuleText(grades.rule, separator) << "\n";
    out << "Проверено студентов: " << grades.GradedCount() << " из " << grades.students.size() << "\n";
    for (const grading::StudentGrade& grade : grades.students) {
        if (!grade.Graded()) continue;
        out << "  строка " << grade.rowNumber << ": " << NameOf(grade) << " — "
            << grading::PointsText(grade.pointsHundredths, separator) << " из "
            << grading::PointsText(grades.rule.points.Total(), separator) << "\n";
    }
    WriteStudents(out, grades, grading::GradeStatus::NoSubmission, "Без ответов");
    WriteStudents(out, grades, grading::GradeStatus::SeveralSubmissions, "С несколькими ответами (не проверены)");
    WriteStudents(out, grades, grading::GradeStatus::NoKeyFigures, "Без ответов в ключе (строки с ошибками)");
    if (!grades.unmatched.empty()) {
        out << "Строки файла ответов, не сопоставленные ни с кем: " << grades.unmatched.size() << "\n";
        for (const grading::UnmatchedSubmission& row : grades.unmatched) {
            std::string who = FullName(row.surname, row.firstName, row.patronymic);
            if (!row.identifier.empty()) who += (who.empty() ? "" : ", ") + row.identifier;
            out << "  строка " << row.rowNumber << ": " << (who.empty() ? "(без имени)" : who) << " — "
                << (row.reason == grading::UnmatchedSubmission::Reason::UnknownStudent
                        ? "такого студента в ключе нет"
                        : "в ключе несколько таких студентов")
                << "\n";
        }
    }
    const auto identifier = key.IdentifierColumn();
    if (!identifier) {
        out << "Файл для журнала оценок Moodle не записан: в списке группы нет столбца Email, ID number или "
               "Username\n";
        return;
    }
    const auto left = grading::NotExportable(grades);
    if (left.empty()) return;
    out << "Не выгружены в журнал оценок (пустой «" << key.otherColumns[*identifier] << "»): " << left.size() << "\n";
    for (const grading::StudentGrade* grade : left)
        out << "  строка " << grade->rowNumber << ": " << NameOf(*grade) << "\n";
}

void WriteFilesLine(std::ostream& out, const std::filesystem::path& folder, const grading::WrittenGradeFiles& files) {
    out << "Оценки:";
    for (std::size_t k = 0; k < files.written.size(); ++k) {
        out << (k == 0 ? " " : ", ") << Utf8Text(folder / files.written[k]);
    }
    out << "\n";
    for (const std::string& name : files.removed) {
        out << "Удалён файл прежней проверки: " << Utf8Text(folder / name) << "\n";
    }
}

}  // namespace

int RunGradeAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                      std::ostream& err) {
    const std::filesystem::path keyFolder = PathFromUtf8(*options.gradeKeyFolder);
    batch::AnswerKey key;
    grading::SubmittedAnswers submitted;
    grading::ClassGrades grades;
    try {
        key = batch::ReadAnswerKey(keyFolder);
        submitted = grading::ReadSubmittedAnswersFile(PathFromUtf8(options.answersFile));
        grades = grading::GradeClass(key, submitted, options.gradingRule, decimalSeparator);
    } catch (const batch::AnswerKeyError& error) {
        err << "merivo-cli: " << error.what() << "\n";
        return kExitBadInput;
    } catch (const grading::SubmissionsError& error) {
        err << "merivo-cli: " << error.what() << "\n";
        return kExitBadInput;
    }
    const std::filesystem::path folder = options.outDirectory ? PathFromUtf8(*options.outDirectory) : keyFolder;
    WriteSummary(out, options, key, submitted, grades, decimalSeparator);
    try {
        WriteFilesLine(out, folder, grading::WriteGradeFiles(folder, grades, key, decimalSeparator));
    } catch (const std::exception& error) {
        err << "merivo-cli: " << error.what() << "\n";
        return kExitRunFailed;
    }
    return kExitSuccess;
}

}  // namespace merivo::cli
