// JSON string literals for the command line's machine-readable output.
#pragma once

#include <string>
#include <string_view>

namespace tunewise {

// `utf8` as a quoted JSON string, with quotes, backslashes and control characters (C0, DEL
// and C1) escaped.
std::string JsonString(std::string_view utf8);

}  // namespace tunewise
