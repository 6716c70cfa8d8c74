#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace merivo::batch {

// The cells as one line of a CSV file, as RFC 4180 writes them: separated by
// `separator`, a cell that holds the separator, a quote or a line break in
// quotes with its quotes doubled, `lineEnd` at the end.
std::string CsvLine(const std::vector<std::string>& cells, char separator, std::string_view lineEnd);

}  // namespace merivo::batch
