#pragma once

#include <stdexcept>
#include <string>

#include "merivo/control_operation.h"

namespace merivo::testing_support {

// The control operation of the number, for the tests' tables of cases; a
// number the table lacks is a fault of the test.
inline ControlOperationNumber OperationNumbered(int number) {
    const auto operation = ControlOperationNumber::Of(number);
    if (!operation) throw std::logic_error("no control operation " + std::to_string(number));
    return *operation;
}

}  // namespace merivo::testing_support
