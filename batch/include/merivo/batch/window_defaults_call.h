#pragma once

#include <string>
#include <vector>

namespace merivo::batch {

// The command-line call that runs the task a new main window starts with.
// The window starts with values that its "Старт" refuses (both known limits
// at 0); the call raises each of them to the least value that passes the
// input checks and names the options it changed that way.
struct WindowDefaultsCall {
    struct Raised {
        std::string option;  // such as "--upper"
        std::string windowValue;
        std::string callValue;
    };
    std::vector<std::string> arguments;  // without the program's name
    std::vector<Raised> raised;
};

WindowDefaultsCall RunnableWindowDefaultsCall();

// The input options of the call, which --window-defaults stands for.
const std::vector<std::string>& WindowDefaultsInputOptions();

}  // namespace merivo::batch
