// The names a version's message gives for where and for whom it was made, as the system gives
// them (posix/, win32/). They are not checked here: the caller makes them plain before use.
#pragma once

#include <string>

namespace tunewise {

// This machine's host name; empty when the system gives none.
std::string SystemHostName();
// The user the process runs for; empty when the system gives none.
std::string SystemUserName();

}  // namespace tunewise
