/*
 * Words the class-wide input values for the user and finds out whether they would fail students'
 * rows. The search fills each roster row's empty cells from the class, runs the input checks on
 * the outcome, and blames the class only if the failing field is one the row left empty. Neither
 * function keeps anything between calls.
 */
#include "class_settings.h"

#include <variant>

#include "merivo/ui/translations/window_language.h"

namespace merivo::ui {
namespace {

// Whether the row leaves the field's cell empty, so that it takes the class's value.
bool TakesTheClassValue(const RosterRow& row, InputField field) {
    switch (field) {
        // A name counts as the row's own even when it is blank, so a failed name check is never
        // put down to the class.
        case InputField::NominalValue: return !row.nominal;
        case InputField::MeasurementCount: return !row.count;
        case InputField::UpperPercent: return !row.upperPercent;
        case InputField::LowerPercent: return !row.lowerPercent;
        case InputField::DefectPercent: return !row.defectPercent;
        case InputField::Surname:
        case InputField::FirstName:
        case InputField::Patronymic: return false;
    }
    return false;
}

}  // namespace

QString ClassSettings::Text(const TaskFields& fields) {
    const QString limits = fields.limitsKnown ? tr("границы по ТЗ: верхняя %1 %, нижняя %2 %")
                                                    .arg(QString::fromStdString(fields.upperPercent),
                                                         QString::fromStdString(fields.lowerPercent))
                                              : tr("границы по ТЗ неизвестны (по 20 %)");
    return tr("Пустые ячейки списка берут значения с вкладки «Исходные данные»: номинальное значение %1, "
              "измерений %2, %3, брак %4 %, %5.")
        .arg(QString::fromStdString(fields.nominal), QString::fromStdString(fields.count), limits,
             QString::fromStdString(fields.defectPercent),
             WindowTextOfEngine(fields.controlOperation.Definition().caption));
}

std::optional<ClassSettingsFault> FindClassSettingsFault(const std::vector<RosterRow>& rows,
                                                         const TaskFields& classFields) {
    std::optional<ClassSettingsFault> fault;
    for (const RosterRow& row : rows) {
        const auto fields = StudentFields(row, classFields);
        // Without a TaskFields there is nothing to check, so such a row is passed over and not
        // counted.
        if (!std::holds_alternative<TaskFields>(fields)) continue;
        const auto failed = FirstFailedInputCheck(std::get<TaskFields>(fields));
        if (!failed || !TakesTheClassValue(row, failed->field)) continue;
        // The first hit fixes the check that is reported, and later hits add only to the count,
        // even if they fail another check: two rows failing on an inherited count and then one on
        // an inherited nominal value give the count's check and rows = 3.
        if (!fault) fault = ClassSettingsFault{*failed, 0};
        ++fault->rows;
    }
    return fault;
}

}  // namespace merivo::ui
