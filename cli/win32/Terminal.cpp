#include "cli/Terminal.h"

#include <io.h>
#include <windows.h>

#include <iostream>

#include "platform/AtomicFile.h"

namespace tunewise::cli {

bool StdinIsTerminal() {
    return _isatty(_fileno(stdin)) != 0;
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::optional<std::string> ReadLineUnechoed() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    const bool console = GetConsoleMode(input, &saved) != 0;
    if (console)
        SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (console)
        SetConsoleMode(input, saved);
    if (!ok)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool CheckPrivateFile(const std::string& path, std::string& why) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        why = path + ": not a regular file";
        return false;
    }
    // A new file is made and removed again at once; one there before is opened for writing
    // and left as it is.
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, exists ? OPEN_EXISTING : CREATE_NEW,
                    exists ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = path + ": cannot be written";
        return false;
    }
    CloseHandle(file);
    return true;
}

// A file there before is removed first, so that the new one gets the access list of a new
// file (its writer's alone) rather than keeping the old one's.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string& why) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        why = path + ": is a link; the report is not written through it";
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && !DeleteFileA(path.c_str())) {
        why = path + ": cannot replace the file there";
        return false;
    }
    return WriteFileAtomically(path, text, why);
}

}  // namespace tunewise::cli
