// JSON for the command line's machine-readable output: string literals, and the one place
// that gives every document its format version.
#pragma once

#include <string>
#include <string_view>

namespace tunewise {

// The version of the shape of every JSON document the command line prints (docs/json.md): its
// members, their names and their types. Raised whenever one of them changes, so that a reader
// (the Ansible collection, a script) can refuse a shape it does not know instead of misreading
// it. tests/cli/JsonShapeTest.cpp holds the shapes of each version.
inline constexpr int kJsonFormat = 1;

// `utf8` as a quoted JSON string, with quotes, backslashes and control characters (C0, DEL
// and C1) escaped.
std::string JsonString(std::string_view utf8);

// `object`, the text of one JSON object ("{...}", line breaks after it are kept), with the
// format version as its first member: {"format": 1, ...}.
std::string JsonDocument(std::string_view object);

}  // namespace tunewise
