#pragma once

#include <optional>
#include <string>

#include "output_platform.h"

namespace merivo::output {

// The hidden name of a new temporary file beside the target: ".<target>." (the
// target's name cut to fit), this process's number and start time, a part
// drawn once per process, a counter, ".tmp". No other writer picks it, and it
// tells who owns the file.
std::string NewTemporaryName(const std::string& target);

// The process that owns the temporary file of that name, when it is one of the
// target's temporary names; nothing for any other name (an older program's
// temporary names, which say no owner, among them).
std::optional<platform::ProcessIdentity> OwnerOfTemporary(const std::string& name, const std::string& target);

}  // namespace merivo::output
