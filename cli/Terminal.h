// What the command line asks of the console it runs in, and the one file it writes itself
// (the apply report). The code for each system is in posix/ and win32/.
#pragma once

#include <optional>
#include <string>

namespace tunewise::cli {

// The standard input (for a password prompt) or error (for progress lines) is a terminal.
bool StdinIsTerminal();
bool StderrIsTerminal();

// One line from the terminal with its echo off, the line break dropped; nothing at the end
// of input.
std::optional<std::string> ReadLineUnechoed();

// Whether WritePrivateFile could write `path`, found out before the work whose result goes
// there: a regular file that can be written, or none where one can be made (made and removed
// again). On failure `why` says what is wrong.
bool CheckPrivateFile(const std::string& path, std::string& why);

// Writes `text` to `path` readable by its owner alone, also when the file was there before;
// never through a symbolic link. On failure `why` says what went wrong.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string& why);

}  // namespace tunewise::cli
