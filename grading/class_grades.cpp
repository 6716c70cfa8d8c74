#include "merivo/grading/class_grades.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "merivo/delimited_table.h"
#include "merivo/roster.h"

namespace merivo::grading {
namespace {

using Names = std::tuple<std::string, std::string, std::string>;

constexpr std::array<std::string_view, 3> kAnswerNames = {"Бракованные", "Среднее", "Дисперсия"};

// E-mail addresses and usernames are the same in any letter case, and so,
// practically, are ID numbers; they are Latin letters and digits.
std::string IdentifierKey(std::string_view identifier) {
    std::string key(TrimBlanks(identifier));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

Names NamesOf(std::string_view surname, std::string_view firstName, std::string_view patronymic) {
    return {std::string(TrimBlanks(surname)), std::string(TrimBlanks(firstName)), std::string(TrimBlanks(patronymic))};
}

// The kind of identifier both sides have a column of, and the key's column.
struct IdentifierMatch {
    std::size_t kind = 0;
    std::size_t keyColumn = 0;
};

std::optional<IdentifierMatch> SharedIdentifier(const batch::AnswerKey& key, const SubmittedAnswers& submitted) {
    for (std::size_t kind = 0; kind < kIdentifierKinds; ++kind) {
        if (!submitted.identifierColumns[kind]) continue;
        for (std::size_t column = 0; column < key.otherColumns.size(); ++column) {
            const auto named = IdentifierNamed(key.otherColumns[column]);
            if (named && static_cast<std::size_t>(*named) == kind) return IdentifierMatch{kind, column};
        }
    }
    return std::nullopt;
}

std::string CellOf(const batch::StudentAnswer& answer, std::size_t column) {
    return column < answer.otherCells.size() ? answer.otherCells[column] : std::string();
}

// Which students of the key each row of the answers is.
class Matcher {
public:
    Matcher(const batch::AnswerKey& key, const SubmittedAnswers& submitted)
        : submitted_(submitted), identifier_(SharedIdentifier(key, submitted)) {
        for (std::size_t k = 0; k < key.answers.size(); ++k) {
            const batch::StudentAnswer& answer = key.answers[k];
            byNames_[NamesOf(answer.surname, answer.firstName, answer.patronymic)].push_back(k);
            if (!identifier_) continue;
            const std::string identifier = IdentifierKey(CellOf(answer, identifier_->keyColumn));
            if (!identifier.empty()) byIdentifier_[identifier].push_back(k);
        }
    }

    const std::optional<IdentifierMatch>& Identifier() const { return identifier_; }

    // The students the row may be, and the identifier it was looked up by.
    std::pair<std::vector<std::size_t>, std::string> StudentsOf(const Submission& row) const {
        if (identifier_) {
            const std::string& cell = *row.identifiers[identifier_->kind];
            if (!cell.empty()) return {Found(byIdentifier_, IdentifierKey(cell)), cell};
        }
        if (!submitted_.hasNames) return {};
        return {Found(byNames_, NamesOf(row.surname, row.firstName, row.patronymic)), ""};
    }

private:
    template <typename Key>
    static std::vector<std::size_t> Found(const std::map<Key, std::vector<std::size_t>>& index, const Key& key) {
        const auto found = index.find(key);
        return found == index.end() ? std::vector<std::size_t>() : found->second;
    }

    const SubmittedAnswers& submitted_;
    std::optional<IdentifierMatch> identifier_;
    std::map<std::string, std::vector<std::size_t>> byIdentifier_;
    std::map<Names, std::vector<std::size_t>> byNames_;
};

const std::optional<std::string>& KeyFigure(const batch::StudentAnswer& answer, Answer which) {
    switch (which) {
        case Answer::Defects: return answer.defectCount;
        case Answer::Mean: return answer.mean;
        case Answer::Variance: return answer.variance;
    }
    return answer.mean;
}

bool HasKeyFigures(const batch::StudentAnswer& answer) {
    return answer.Ok() && std::all_of(kAnswers.begin(), kAnswers.end(),
                                      [&answer](Answer which) { return KeyFigure(answer, which).has_value(); });
}

// Reads the key's figures and the students' numbers alike.
class Checker {
public:
    Checker(const GradingRule& rule, const batch::AnswerKey& key, std::string_view separator)
        : rule_(rule), keySeparator_(key.decimalSeparator), separator_(separator) {}

    // The answer against the key's figure; its part of the feedback.
    std::string Check(Answer which, const std::string& submitted, const std::string& keyText,
                      AnswerCheck& check) const {
        check.submitted = submitted;
        check.expected = keyText;
        const std::string name(kAnswerNames[static_cast<std::size_t>(which)]);
        const auto expected = ReadNumber(keyText);
        if (!expected) return name + ": в ключе нет числа";
        const auto answer = ReadNumber(submitted);
        if (answer) {
            check.correct =
                which == Answer::Defects ? *answer == *expected : WithinTolerance(*answer, *expected, rule_.tolerance);
        }
        if (check.correct) return name + ": верно";
        const std::string shown = which == Answer::Defects ? expected->Text(separator_)
                                                           : ExpectedText(*expected, rule_.tolerance, separator_);
        if (submitted.empty()) return name + ": нет ответа, ожидалось " + shown;
        if (!answer) return name + ": «" + submitted + "» — не число, ожидалось " + shown;
        return name + ": неверно, ожидалось " + shown;
    }

private:
    std::optional<DecimalValue> ReadNumber(std::string_view text) const {
        return DecimalValue::Parse(text, {".", ",", keySeparator_});
    }

    const GradingRule& rule_;
    std::string keySeparator_;
    std::string separator_;
};

void GradeStudent(StudentGrade& grade, const batch::StudentAnswer& keyAnswer, const Submission& row,
                  const Checker& checker, const GradingRule& rule, std::string_view separator) {
    std::string feedback;
    for (const Answer which : kAnswers) {
        AnswerCheck& check = grade.answers[static_cast<std::size_t>(which)];
        feedback += checker.Check(which, row.AnswerCell(which), *KeyFigure(keyAnswer, which), check) + ". ";
        if (check.correct) grade.pointsHundredths += rule.points.Of(which);
    }
    grade.feedback = feedback + "Баллы: " + PointsText(grade.pointsHundredths, separator) + " из " +
                     PointsText(rule.points.Total(), separator) + ".";
}

std::string RowsText(const std::vector<int>& rows) {
    std::string text;
    for (const int row : rows) text += (text.empty() ? "" : ", ") + std::to_string(row);
    return text;
}

}  // namespace

std::size_t ClassGrades::GradedCount() const {
    return static_cast<std::size_t>(
        std::count_if(students.begin(), students.end(), [](const StudentGrade& grade) { return grade.Graded(); }));
}

ClassGrades GradeClass(const batch::AnswerKey& key, const SubmittedAnswers& submitted, const GradingRule& rule,
                       std::string_view separator) {
    ClassGrades grades;
    grades.rule = rule;
    const Matcher matcher(key, submitted);
    if (!matcher.Identifier() && !submitted.hasNames) {
        throw SubmissionsError(
            "Ответы не сопоставить с ключом: в файле ответов нет столбцов «Фамилия», «Имя», «Отчество», а его "
            "столбца с идентификатором нет в ключе ответов");
    }
    if (matcher.Identifier()) grades.matchedBy = key.otherColumns[matcher.Identifier()->keyColumn];

    std::vector<std::vector<std::size_t>> rowsOf(key.answers.size());
    for (std::size_t k = 0; k < submitted.rows.size(); ++k) {
        const Submission& row = submitted.rows[k];
        const auto [students, identifier] = matcher.StudentsOf(row);
        if (students.size() == 1) {
            rowsOf[students.front()].push_back(k);
            continue;
        }
        grades.unmatched.push_back({row.rowNumber, row.surname, row.firstName, row.patronymic, identifier,
                                    students.empty() ? UnmatchedSubmission::Reason::UnknownStudent
                                                     : UnmatchedSubmission::Reason::SeveralStudents});
    }

    const Checker checker(rule, key, separator);
    for (std::size_t k = 0; k < key.answers.size(); ++k) {
        const batch::StudentAnswer& answer = key.answers[k];
        StudentGrade grade;
        grade.keyIndex = k;
        grade.rowNumber = answer.rowNumber;
        grade.surname = answer.surname;
        grade.firstName = answer.firstName;
        grade.patronymic = answer.patronymic;
        grade.identifier = key.IdentifierOf(answer);
        for (const std::size_t row : rowsOf[k]) grade.submissionRows.push_back(submitted.rows[row].rowNumber);
        if (!HasKeyFigures(answer)) {
            grade.status = GradeStatus::NoKeyFigures;
            grade.feedback = "Не проверено: в ключе нет ответов этого студента (" + answer.status + ")";
        } else if (rowsOf[k].empty()) {
            grade.status = GradeStatus::NoSubmission;
            grade.feedback = "Не проверено: ответов этого студента нет";
        } else if (rowsOf[k].size() > 1) {
            grade.status = GradeStatus::SeveralSubmissions;
            grade.feedback = "Не проверено: ответов этого студента несколько (строки " +
                             RowsText(grade.submissionRows) + " файла ответов)";
        } else {
            grade.status = GradeStatus::Graded;
            GradeStudent(grade, answer, submitted.rows[rowsOf[k].front()], checker, rule, separator);
        }
        grades.students.push_back(std::move(grade));
    }
    return grades;
}

}  // namespace merivo::grading
