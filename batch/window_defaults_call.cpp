#include "merivo/batch/window_defaults_call.h"

#include "merivo/start_defaults.h"

namespace merivo::batch {
namespace {

std::string StartText(InputField field) { return std::string(StartFieldText(field)); }

// The spin buttons give whole numbers from 0; a known limit of 0 fails its
// input check, and 1 is the least one that passes.
std::string PassingLimit(const std::string& option, InputField field, std::vector<WindowDefaultsCall::Raised>& raised) {
    std::string value = StartText(field);
    if (value != "0") return value;
    raised.push_back({option, value, "1"});
    return "1";
}

}  // namespace

WindowDefaultsCall RunnableWindowDefaultsCall() {
    WindowDefaultsCall call;
    auto add = [&call](const std::string& option, const std::string& value) {
        call.arguments.push_back(option);
        call.arguments.push_back(value);
    };
    add("--surname", StartText(InputField::Surname));
    add("--first-name", StartText(InputField::FirstName));
    add("--patronymic", StartText(InputField::Patronymic));
    add("--nominal", StartText(InputField::NominalValue));
    add("--count", StartText(InputField::MeasurementCount));
    if (kStartLimitsKnown) {
        add("--upper", PassingLimit("--upper", InputField::UpperPercent, call.raised));
        add("--lower", PassingLimit("--lower", InputField::LowerPercent, call.raised));
    } else {
        call.arguments.push_back("--default-limits");
    }
    add("--defects", StartText(InputField::DefectPercent));
    add("--operation", std::to_string(kStartControlOperation.Number()));
    return call;
}

const std::vector<std::string>& WindowDefaultsInputOptions() {
    static const std::vector<std::string> options = {"--surname", "--first-name", "--patronymic", "--nominal",
                                                     "--count",   "--upper",      "--lower",      "--default-limits",
                                                     "--defects", "--operation"};
    return options;
}

}  // namespace merivo::batch
