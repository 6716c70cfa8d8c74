#include "merivo/batch/window_defaults_call.h"

#include "merivo/start_defaults.h"
#include "merivo/task_inputs.h"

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
    auto add = [&call](std::string_view option, const std::string& value) {
        call.arguments.emplace_back(option);
        call.arguments.push_back(value);
    };
    for (const TaskInputDefinition& input : kTaskInputs) {
        const std::string option(input.option);
        switch (input.reading) {
            case InputReading::Name:
            case InputReading::FieldText:
            case InputReading::Percent:
                if (!input.onlyWithKnownLimits) add(option, StartText(*input.field));
                else if (kStartLimitsKnown) add(option, PassingLimit(option, *input.field, call.raised));
                break;
            case InputReading::LimitsKnown:
                if (!kStartLimitsKnown) call.arguments.push_back(option);
                break;
            case InputReading::Operation: add(option, std::to_string(kStartControlOperation.Number())); break;
        }
    }
    return call;
}

const std::vector<std::string>& WindowDefaultsInputOptions() {
    static const std::vector<std::string> options = [] {
        std::vector<std::string> all;
        all.reserve(kTaskInputs.size());
        for (const TaskInputDefinition& input : kTaskInputs) all.emplace_back(input.option);
        return all;
    }();
    return options;
}

}  // namespace merivo::batch
