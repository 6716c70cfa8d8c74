/*
 * Turns the window's fields into task parameters and refuses the first input that breaks a rule.
 * Both entry points go the same way, through ParametersOf, the checks of Checks() and then
 * ForeignCharacterCheck, so a set of fields gets the same verdict from either.
 * FirstFailedInputCheck returns the failure; ReadCheckedParameters reports it to the view and,
 * when there is none, converts the texts to numbers. The conversion comes last because it relies
 * on what the checks have shown.
 */
#include "engine/run/input_checks.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/text/utf8.h"
#include "merivo/filled_window_texts.h"
#include "merivo/number_text.h"
#include "merivo/task_error.h"
#include "merivo/task_fields.h"
#include "merivo/unicode_text.h"
#include "merivo/window_text.h"
#include "merivo/windows1251.h"

namespace merivo {
namespace {

// `passes` is true for good input; `message` and `focus` are what the user gets when it is false.
struct InputCheck {
    std::function<bool(const TaskParameters&)> passes;
    const char* message;
    InputField focus;
};

// The spin-button fields always hold a whole number; anything else fails
// later, when the text is read as a real.
std::int32_t WholeNumberOrZero(const std::string& text) { return TryReadWholeNumber(text).value_or(0); }

bool IsWholeNumber(const std::string& text) { return TryReadWholeNumber(text).has_value(); }

// Text that is no whole number passes: just a value read as zero, such as "0", earns the message
// about a zero limit.
bool IsNotZero(const std::string& percentText) {
    const auto value = TryReadWholeNumber(percentText);
    return !value || *value != 0;
}

// The order is part of the rules. The first failure is the one shown, and the check of the least
// count dereferences the number without testing it. That holds because the check that the count is
// a whole number stands before it and FirstFailedCheck stops at the first failure. The two limits
// matter only when LimitsKnown is set.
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

// A name character that Windows-1251 has no byte for would become a '?' of
// the seed's bytes, so that Иванов😀 and Иванов🙂 would get one data set: the
// last check refuses it, naming the first such character of the field.
constexpr const char* kSurnameCharacter =
    MERIVO_WINDOW_TEXT("Поле <Фамилия> содержит символ %1, которого нет в кодировке Windows-1251");
constexpr const char* kFirstNameCharacter =
    MERIVO_WINDOW_TEXT("Поле <Имя> содержит символ %1, которого нет в кодировке Windows-1251");
constexpr const char* kPatronymicCharacter =
    MERIVO_WINDOW_TEXT("Поле <Отчество> содержит символ %1, которого нет в кодировке Windows-1251");
// Same order as `names` in ForeignCharacterCheck, which picks the message by position.
constexpr std::array<const char*, 3> kNameCharacterMessages = {kSurnameCharacter, kFirstNameCharacter,
                                                               kPatronymicCharacter};

// «😀» (U+1F600); a byte that is not UTF-8 as «?» (0xFF).
std::optional<std::string> FirstForeignCharacter(std::string_view name) {
    std::size_t pos = 0;
    while (pos < name.size()) {
        const auto character = DecodeUtf8Character(name, pos);
        if (!character) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(name[pos]));
            return std::string("«?» (") + byte + ")";
        }
        if (!Windows1251CanHold(character->codePoint)) {
            return "«" + std::string(name.substr(pos, character->length)) + "» (" +
                   CodePointName(character->codePoint) + ")";
        }
        pos += character->length;
    }
    return std::nullopt;
}

std::optional<FailedInputCheck> ForeignCharacterCheck(const TaskParameters& p) {
    // The surname comes first, so when several names hold foreign characters, its first one is
    // reported.
    const std::array<std::pair<const std::string*, InputField>, 3> names = {{{&p.Surname, InputField::Surname},
                                                                             {&p.FirstName, InputField::FirstName},
                                                                             {&p.Patronymic, InputField::Patronymic}}};
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (const auto character = FirstForeignCharacter(*names[k].first)) {
            return FailedInputCheck{TaskError::FillPlaces(kNameCharacterMessages[k], {*character}), names[k].second};
        }
    }
    return std::nullopt;
}

// Takes the fields by value so that the texts can be moved out. The numeric values are left for
// ReadCheckedParameters. Composing the names also matters to the last check: й typed as и and
// U+0306 becomes U+0439, which Windows-1251 has, while U+0306 has no byte there and would be
// refused.
TaskParameters ParametersOf(TaskFields fields) {
    TaskParameters p;
    // The same letters are the same name, however they were typed or pasted.
    p.Surname = ToNfc(fields.surname);
    p.FirstName = ToNfc(fields.firstName);
    p.Patronymic = ToNfc(fields.patronymic);
    p.NominalText = std::move(fields.nominal);
    p.LimitsKnown = fields.limitsKnown;
    p.UpperPercentText = std::move(fields.upperPercent);
    p.LowerPercentText = std::move(fields.lowerPercent);
    p.DefectPercentText = std::move(fields.defectPercent);
    p.MeasurementCountText = std::move(fields.count);
    p.ControlOperation = fields.controlOperation;
    return p;
}

// Null when all checks pass; otherwise a pointer into the static array, which stays valid.
const InputCheck* FirstFailedCheck(const TaskParameters& parameters) {
    for (const InputCheck& check : Checks()) {
        if (!check.passes(parameters)) return &check;
    }
    return nullptr;
}

}  // namespace

std::optional<FailedInputCheck> FirstFailedInputCheck(const TaskFields& fields) {
    const TaskParameters parameters = ParametersOf(fields);
    if (const InputCheck* failed = FirstFailedCheck(parameters))
        return FailedInputCheck{failed->message, failed->focus};
    return ForeignCharacterCheck(parameters);
}

// An empty result means that the view has been told of exactly one failure.
std::optional<TaskParameters> ReadCheckedParameters(TaskView& view) {
    TaskParameters parameters = ParametersOf(ReadTaskFields(view));
    if (const InputCheck* failed = FirstFailedCheck(parameters)) {
        view.ReportInputError(failed->message, failed->focus);
        return std::nullopt;
    }
    if (const auto foreign = ForeignCharacterCheck(parameters)) {
        view.ReportInputError(foreign->message, foreign->field);
        return std::nullopt;
    }
    // Checks() has shown both texts to be whole numbers.
    parameters.NominalValue = ReadWholeNumber(parameters.NominalText);
    parameters.MeasurementCount = ReadWholeNumber(parameters.MeasurementCountText);
    // Without known limits both percentages keep the values TaskParameters starts with, whatever
    // the texts say.
    if (parameters.LimitsKnown) {
        parameters.UpperPercent = WholeNumberOrZero(parameters.UpperPercentText);
        parameters.LowerPercent = WholeNumberOrZero(parameters.LowerPercentText);
    }
    // No check covers the defect percentage: text that does not read as a whole number becomes 0
    // here, and DefectPercentText keeps it as typed.
    parameters.DefectPercent = WholeNumberOrZero(parameters.DefectPercentText);
    return parameters;
}

// The messages still have %1 unfilled; the span looks at a constant array and stays valid for the
// whole run.
std::span<const char* const> FilledWindowTexts() { return kNameCharacterMessages; }

}  // namespace merivo
