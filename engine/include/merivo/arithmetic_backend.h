#pragma once

// The two ways this program computes the task data, bit for bit alike: the
// x86 processor's x87 unit, and the same arithmetic on integers, for
// processors without that unit. An x86 build holds both, other builds only
// the portable one.

#include <optional>
#include <string_view>

namespace merivo {

enum class ArithmeticBackend {
    X87,
    Portable,
};

// "x87" or "portable", as the command line names them.
std::string_view ArithmeticBackendName(ArithmeticBackend backend);
std::optional<ArithmeticBackend> ArithmeticBackendNamed(std::string_view name);

bool HasArithmeticBackend(ArithmeticBackend backend);

// The pool indexes below this one are those whose samples the portable
// arithmetic computes (its list of cosine corrections covers them): 2^24 as
// built in, 2^31 with the full list. A run on it that reads beyond fails.
long long PortableArithmeticIndexLimit();
// The backend a run takes unless it is told otherwise (the build's choice).
ArithmeticBackend DefaultArithmeticBackend();

}  // namespace merivo
