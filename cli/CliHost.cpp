#include "cli/CliHost.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/TerminalText.h"
#include "cli/Terminal.h"

namespace tunewise::cli {

void CliHost::Post(LinkMessage, LinkPayload) {}

void CliHost::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    // Line breaks stay; anything else a device or a file name could carry is escaped.
    std::cerr << TerminalLines(text) << '\n';
}

void CliHost::ShowUsageError(const std::string& text) {
    messages_.push_back(text);
    std::cerr << "tunewise-cli: " << TerminalText(text) << '\n';
}

std::optional<std::string> CliHost::AskPassword() {
    if (!passwordFile_.empty()) {
        std::ifstream in(passwordFile_);
        std::string line;
        if (!in || !std::getline(in, line)) {
            std::cerr << "cannot read the password file " << passwordFile_ << '\n';
            return std::nullopt;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    if (const char* env = std::getenv("TUNEWISE_PASSWORD"))
        return std::string(env);
    if (!StdinIsTerminal()) {
        std::cerr << "no password: give --password-file or set TUNEWISE_PASSWORD\n";
        return std::nullopt;
    }
    std::cerr << "Password: " << std::flush;
    std::optional<std::string> line = ReadLineUnechoed();
    std::cerr << '\n';
    return line;
}

void CliHost::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tunewise::cli
