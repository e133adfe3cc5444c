// The system's text for an error number. Unlike strerror(), safe when several link managers
// run side by side in threads of one process.
#pragma once

#include <string>

namespace tunewise {

// "Connection refused" for ECONNREFUSED; "Unknown error N" for a number the system lacks.
std::string SystemErrorText(int error);

}  // namespace tunewise
