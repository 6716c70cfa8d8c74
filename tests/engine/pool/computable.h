#pragma once

#include <cstdint>

#include "engine/pool/sample_pool.h"

namespace merivo::testing_support {

// Whether the arithmetic the tests compute with gives the samples of every
// index from `first` on for `length` indexes: the x87 unit every one, the
// portable arithmetic those below its list of cosine corrections' limit.
inline bool Computable(std::int64_t first, std::int64_t length) { return first + length <= ComputableIndexLimit(); }

}  // namespace merivo::testing_support
