#pragma once

#include <string>
#include <string_view>

namespace merivo::web {

// The bytes of a saved list as the window's "Сохранить" writes its box's
// text: every line break (a line feed, a line or paragraph separator, each
// with a CR before it or not) as CR LF, every other character in Windows-1251,
// '?' for one the code page cannot hold and for every byte of malformed UTF-8.
std::string ListFileBytes(std::string_view boxTextUtf8);

}  // namespace merivo::web
