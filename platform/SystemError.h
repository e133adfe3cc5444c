// The system's text for an error number. Unlike strerror(), safe when several link managers
// run side by side in threads of one process.
#pragma once

#include <string>

namespace tunewise {

// "Connection refused" for ECONNREFUSED; "Unknown error N" for a number the system lacks.
// On Windows it takes both the C library's errno numbers and the socket layer's (WSAE...,
// from 10000 on), whose texts come from the system's message table, without the closing
// period and line break, so that they read like the others.
std::string SystemErrorText(int error);

// The error of the calling thread's last failed socket call: errno, or on Windows
// WSAGetLastError().
int LastSocketError();

#ifdef _WIN32
// The system's text for a Windows error code (GetLastError()), worded and trimmed as above.
std::string WindowsErrorText(unsigned long error);

// The C library's error number that stands for a Windows file error (ENOENT for a missing
// file or folder, EACCES for one denied or in use, ...; EIO for the rest), so that a file's
// reason reaches the operator in the same words on every system.
int ErrnoOfWindowsError(unsigned long error);
#endif

}  // namespace tunewise
