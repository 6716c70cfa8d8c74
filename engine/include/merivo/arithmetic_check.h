#pragma once

// This machine's x87 unit (where there is one) against the portable
// arithmetic, which reproduces the unit that made its list of cosine
// corrections: whether the portable arithmetic gives this unit's numbers, and
// so whether a data set made here and one made on a processor without the
// unit are the same.

#include <cstdint>
#include <string>
#include <vector>

namespace merivo {

struct ArithmeticCheckPart {
    std::string what;
    std::int64_t compared = 0;
    std::int64_t agreeing = 0;
    // Of the agreeing ones, those that agree only as the unit's own kernel
    // rounds (one unit in the last place apart, the exact value within 1/16
    // of it from a rounding midpoint).
    std::int64_t kernelRounding = 0;
    std::vector<std::string> firstDifferences;
};

struct ArithmeticCheck {
    std::string processor;      // this machine's
    bool hasUnit = false;       // whether it has an x87 unit the build can use
    std::string listProcessor;  // the one the built-in list of corrections was made on
    std::int64_t listLimit = 0;
    std::vector<ArithmeticCheckPart> parts;

    bool Agrees() const;
};

// On `threads` threads (0: every usable CPU): cos(i) of every pool index
// below the list's limit (up to 2^24, and a sample beyond), the sines and
// cosines of a fixed sample of the sample formula's arguments, and the
// samples of both arithmetics for a fixed sample of indexes, seeds, control
// operations and nominal values.
ArithmeticCheck CheckArithmetic(unsigned threads = 0);

}  // namespace merivo
