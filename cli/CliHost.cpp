/*
 * Keeps every message it shows in `messages_`, besides writing it to standard error, so that a
 * JSON error can repeat them later. The password is looked for in a fixed order: the file read up
 * front, then the environment, then a prompt, and the prompt is used only when standard input is a
 * terminal. Pauses block the calling thread.
 */
#include "cli/CliHost.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/Terminal.h"
#include "configfile/ConfigFileSource.h"

namespace tunewise::cli {

// Discards every posted message and payload; nothing in this host reacts to them.
void CliHost::Post(LinkMessage, LinkPayload) {}

void CliHost::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    // Line breaks stay; anything else a device or a file name could carry is escaped.
    std::cerr << TerminalLines(text) << '\n';
}

void CliHost::ShowUsageError(const std::string& text) {
    messages_.push_back(text);
    // TerminalText escapes line breaks too, unlike TerminalLines in ShowMessage, so a usage error
    // stays on one line after the prefix.
    std::cerr << "tunewise-cli: " << TerminalText(text) << '\n';
}

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem) {
    ConfigFileRead file = ReadConfigFileBytes(path, kMaxPasswordFileBytes);
    const std::string named = "the password file " + TerminalText(path);
    if (!file.Ok()) {
        file.path.clear();  // the reason alone: the path is already in the text, escaped
        problem = named + ": " + texts::FileRefusal(file);
        return std::nullopt;
    }
    if (file.bytes.empty()) {
        problem = named + " is empty";
        return std::nullopt;
    }
    // find gives npos when there is no line break, and substr then takes the whole file. For
    // example, "pw\r\nrest" becomes "pw\r" here and "pw" below. A file that starts with a line
    // break yields an empty password, not nothing.
    std::string line = file.bytes.substr(0, file.bytes.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> CliHost::AskPassword() {
    if (filePassword_)
        return filePassword_;
    // Any value set is taken, even an empty one, since only a null pointer skips it.
    if (const char* env = std::getenv("TUNEWISE_PASSWORD"))
        return std::string(env);
    if (!StdinIsTerminal()) {
        std::cerr << "no password: give --password-file or set TUNEWISE_PASSWORD\n";
        return std::nullopt;
    }
    // The prompt goes to standard error, leaving standard output to the results. The line break
    // after it replaces the Enter that unechoed input did not show.
    std::cerr << "Password: " << std::flush;
    std::optional<std::string> line = ReadLineUnechoed();
    std::cerr << '\n';
    return line;
}

void CliHost::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tunewise::cli
