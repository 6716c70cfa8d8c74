#pragma once

#include <string>

#include "engine/internal.h"

namespace merivo {

// The processor this program runs on, as its maker names it, with its family,
// model and stepping on x86 ("AMD EPYC (AuthenticAMD family 26 model 2
// stepping 1)"); elsewhere the kind of processor the program was built for.
std::string ProcessorName();

}  // namespace merivo
