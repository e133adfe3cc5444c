#include "link/Transcript.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "model/ToolVersion.h"

namespace tunewise {

namespace {

constexpr std::string_view kIndent = "    ";

// "2025-06-01 10:15:02.031", local time.
std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch() % std::chrono::seconds(1))
                            .count();
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    return std::string(text, n) + fraction;
}

std::string UtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    const std::size_t n = std::strftime(text, sizeof text, "%z", &local);
    return std::string(text, n);
}

// The text's lines with their control characters escaped.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            lines.emplace_back();
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            lines.back() += escaped;
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

Transcript::Transcript(const std::string& path) {
    if (path.empty())
        return;
    file_.emplace(path);
    if (!file_->IsOpen()) {
        error_ = file_->Error();
        file_.reset();
        return;
    }
    Note("session start: tunewise " + std::string(settings::kToolVersion) +
         ", times are local (UTC" + UtcOffset() + ")");
}

Transcript::~Transcript() {
    if (Active())
        Add("session end", {}, true);
}

void Transcript::Note(std::string_view text) {
    if (!Active())
        return;
    std::vector<std::string> lines = Lines(text);
    for (auto it = lines.begin() + 1; it != lines.end(); ++it)
        it->insert(0, kIndent);
    Add(lines.front(), std::span(lines).subspan(1), false);
}

void Transcript::Dump(std::string_view heading, std::span<const std::uint8_t> bytes,
                      std::span<const ByteRange> secret) {
    if (!Active())
        return;
    std::string first(heading);
    first += ", " + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes");
    if (AnyWithin(secret, bytes.size()))
        first += " (password masked)";
    std::vector<std::string> lines = HexDumpLines(bytes, secret);
    for (std::string& line : lines)
        line.insert(0, kIndent);
    Add(first, lines, false);
}

void Transcript::Add(std::string_view first, std::span<const std::string> more,
                     bool evenWhenBehind) {
    std::lock_guard lock(mutex_);
    const std::string stamp = Stamp(std::chrono::system_clock::now());
    std::string entry;
    if (leftOut_ != 0) {
        entry += stamp + " " + std::to_string(leftOut_) +
                 " entries left out: the transcript's writer fell behind\n";
    }
    entry += stamp + " ";
    entry += first;
    entry += '\n';
    for (const std::string& line : more) {
        entry += stamp + " ";
        entry += line;
        entry += '\n';
    }
    if (file_->Append(std::move(entry), evenWhenBehind))
        leftOut_ = 0;
    else
        ++leftOut_;
}

}  // namespace tunewise
