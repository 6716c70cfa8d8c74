#pragma once

#include <memory>

namespace merivo {

// The factors of the sample formula that depend on the pool index alone, kept
// for the runs of many students (a class's batch): the unit's cosine of the
// index, a sixth of a sample's work, is computed once for each index, by the
// first run that reaches it, and read by every other. The runs on any threads
// may share it (RunOptions::sharedFactors); the samples are the same bits.
class SharedSampleFactors;

std::unique_ptr<SharedSampleFactors, void (*)(SharedSampleFactors*)> MakeSharedSampleFactors();

}  // namespace merivo
