// Reading a session transcript back in tests: its lines, the bytes its hex dumps show, and
// whether a secret can be found in it in any form; and a private folder to write it to.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tunewise::test {

// A fresh folder under the temporary directory, unique per run, removed at the end.
class TranscriptFolder {
  public:
    TranscriptFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "tunewise-transcript-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TranscriptFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TranscriptFolder(const TranscriptFolder&) = delete;
    TranscriptFolder& operator=(const TranscriptFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Permission bits of a file (or nothing when it is not there).
inline std::optional<unsigned> FileMode(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<unsigned>(status.st_mode & 07777);
}

inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "2025-06-01 10:15:02.031 " at the start of a line.
inline bool Stamped(const std::string& line) {
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    return std::regex_search(line, stamp);
}

// One entry: its first line (after the stamp) and the bytes its dump shows, a masked byte as
// -1.
struct TranscriptEntry {
    std::string heading;
    std::vector<int> bytes;
};

inline std::vector<TranscriptEntry> Entries(const std::string& text) {
    static const std::regex dumpLine(R"(^.{24}    [0-9a-f]{4,}  (.{49}) \|)");
    std::vector<TranscriptEntry> entries;
    for (const std::string& line : TextLines(text)) {
        std::smatch match;
        if (!std::regex_search(line, match, dumpLine)) {
            if (line.size() > 24 && line[24] != ' ')
                entries.push_back({line.substr(24), {}});
            continue;
        }
        if (entries.empty())
            entries.emplace_back();
        std::istringstream column(match[1].str());
        for (std::string cell; column >> cell;)
            entries.back().bytes.push_back(cell == "**" ? -1 : std::stoi(cell, nullptr, 16));
    }
    return entries;
}

inline bool Contains(const std::vector<int>& bytes, std::string_view secret) {
    return std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end(), [](int b, char s) {
               return b == static_cast<unsigned char>(s);
           }) != bytes.end();
}

// Where `secret` shows in the transcript: as text, in one dump, or across dumps (a secret
// split over two entries); empty when nowhere.
inline std::string WhereSecretShows(const std::string& text, std::string_view secret) {
    if (text.find(secret) != std::string::npos)
        return "as text";
    std::vector<int> all;
    for (const TranscriptEntry& entry : Entries(text)) {
        if (Contains(entry.bytes, secret))
            return "in the dump of \"" + entry.heading + "\"";
        all.insert(all.end(), entry.bytes.begin(), entry.bytes.end());
    }
    return Contains(all, secret) ? "across dumps" : "";
}

}  // namespace tunewise::test
