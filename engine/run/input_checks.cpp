#include "engine/run/input_checks.h"

#include <array>
#include <functional>
#include <utility>

#include "merivo/number_text.h"
#include "merivo/task_fields.h"
#include "merivo/window_text.h"

namespace merivo {
namespace {

struct InputCheck {
    std::function<bool(const TaskParameters&)> passes;
    const char* message;
    InputField focus;
};

// The spin-button fields always hold a whole number; anything else fails
// later, when the text is read as a real.
std::int32_t WholeNumberOrZero(const std::string& text) { return TryReadWholeNumber(text).value_or(0); }

bool IsWholeNumber(const std::string& text) { return TryReadWholeNumber(text).has_value(); }

bool IsNotZero(const std::string& percentText) {
    const auto value = TryReadWholeNumber(percentText);
    return !value || *value != 0;
}

const std::array<InputCheck, 8>& Checks() {
    static const std::array<InputCheck, 8> checks = {{
        {[](const TaskParameters& p) { return IsWholeNumber(p.NominalText); },
         MERIVO_WINDOW_TEXT("Не корректно введено номинальное значение."), InputField::NominalValue},
        {[](const TaskParameters& p) { return IsWholeNumber(p.MeasurementCountText); },
         MERIVO_WINDOW_TEXT("Не корректно введено количество измерений."), InputField::MeasurementCount},
        {[](const TaskParameters& p) { return !p.Surname.empty(); }, MERIVO_WINDOW_TEXT("Поле <Фамилия> пустое"),
         InputField::Surname},
        {[](const TaskParameters& p) { return !p.FirstName.empty(); }, MERIVO_WINDOW_TEXT("Поле <Имя> пустое"),
         InputField::FirstName},
        {[](const TaskParameters& p) { return !p.Patronymic.empty(); }, MERIVO_WINDOW_TEXT("Поле <Отчество> пустое"),
         InputField::Patronymic},
        {[](const TaskParameters& p) { return *TryReadWholeNumber(p.MeasurementCountText) >= MinMeasurementCount; },
         MERIVO_WINDOW_TEXT("Вы задали очень маленькое число измерений (менее 50)."), InputField::MeasurementCount},
        {[](const TaskParameters& p) { return !p.LimitsKnown || IsNotZero(p.UpperPercentText); },
         MERIVO_WINDOW_TEXT("Верхняя граница по ТЗ нулевая. Введите границу отличную от нуля"),
         InputField::UpperPercent},
        {[](const TaskParameters& p) { return !p.LimitsKnown || IsNotZero(p.LowerPercentText); },
         MERIVO_WINDOW_TEXT("Нижняя граница по ТЗ нулевая. Введите границу отличную от нуля"),
         InputField::LowerPercent},
    }};
    return checks;
}

TaskParameters ParametersOf(TaskFields fields) {
    TaskParameters p;
    p.Surname = std::move(fields.surname);
    p.FirstName = std::move(fields.firstName);
    p.Patronymic = std::move(fields.patronymic);
    p.NominalText = std::move(fields.nominal);
    p.LimitsKnown = fields.limitsKnown;
    p.UpperPercentText = std::move(fields.upperPercent);
    p.LowerPercentText = std::move(fields.lowerPercent);
    p.DefectPercentText = std::move(fields.defectPercent);
    p.MeasurementCountText = std::move(fields.count);
    p.ControlOperation = fields.controlOperation;
    return p;
}

const InputCheck* FirstFailedCheck(const TaskParameters& parameters) {
    for (const InputCheck& check : Checks()) {
        if (!check.passes(parameters)) return &check;
    }
    return nullptr;
}

}  // namespace

std::optional<FailedInputCheck> FirstFailedInputCheck(const TaskFields& fields) {
    const InputCheck* failed = FirstFailedCheck(ParametersOf(fields));
    if (failed == nullptr) return std::nullopt;
    return FailedInputCheck{failed->message, failed->focus};
}

std::optional<TaskParameters> ReadCheckedParameters(TaskView& view) {
    TaskParameters parameters = ParametersOf(ReadTaskFields(view));
    if (const InputCheck* failed = FirstFailedCheck(parameters)) {
        view.ReportInputError(failed->message, failed->focus);
        return std::nullopt;
    }
    parameters.NominalValue = ReadWholeNumber(parameters.NominalText);
    parameters.MeasurementCount = ReadWholeNumber(parameters.MeasurementCountText);
    if (parameters.LimitsKnown) {
        parameters.UpperPercent = WholeNumberOrZero(parameters.UpperPercentText);
        parameters.LowerPercent = WholeNumberOrZero(parameters.LowerPercentText);
    }
    parameters.DefectPercent = WholeNumberOrZero(parameters.DefectPercentText);
    return parameters;
}

}  // namespace merivo
