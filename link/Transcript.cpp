/*
 * Builds transcript entries and hands them to the TranscriptFile. Note and Dump turn text or bytes
 * into an entry's lines. Add stamps every line of one entry with the same local time and appends
 * the entry under the mutex. The constructor and destructor write the start and end markers. A
 * file that fails to open keeps its error and leaves the transcript inactive, so every later entry
 * is dropped.
 */
#include "link/Transcript.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "model/ToolVersion.h"

namespace tunewise {

namespace {

constexpr std::string_view kIndent = "    ";

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    // The year is counted from March, so the leap day falls at its end; January and February
    // belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Each 400-year era holds 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Counts days from March 1: month 3 day 1 gives (153*0+2)/5+0 = 0, and month 4 day 1 gives
    // (153*1+2)/5 = 31.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Trace of 1970-01-01: the year becomes 1969, era 4, yearOfEra 369 and dayOfYear 306, so
    // dayOfEra is 135080. Then 4*146097 + 135080 = 719468, which gives 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// "2025-06-01 10:15:02.031", local time.
std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch() % std::chrono::seconds(1))
                            .count();
    const std::tm local = LocalTime(seconds);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    // Only the n characters strftime wrote are used; if it wrote none, the stamp is just the
    // fraction.
    return std::string(text, n) + fraction;
}

// "+0100": how far local time is ahead of UTC now (strftime's %z is a zone name on some
// systems, so it is worked out from the local time itself).
std::string UtcOffset() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = LocalTime(now);
    const long long localSeconds =
        DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday)) *
            86400 +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // The local broken-down time is read as if it were UTC, and the real epoch seconds are
    // subtracted, leaving the offset. For example, local time 3600 seconds ahead gives 60 minutes,
    // printed as "+0100".
    const long long minutes = (localSeconds - static_cast<long long>(now)) / 60;
    const long long magnitude = minutes < 0 ? -minutes : minutes;
    char text[48];
    // The magnitude is split into hours and minutes: 330 minutes prints as "+0530" and -60 as
    // "-0100".
    std::snprintf(text, sizeof text, "%c%02lld%02lld", minutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

// The text's lines with their control characters escaped.
std::vector<std::string> Lines(std::string_view text) {
    // Starts with one empty line, so an empty text yields one empty line and a trailing newline
    // yields an empty last line.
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
    // If the file does not open, its error is kept and file_ is reset, so Active is false and no
    // start marker is written.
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
    // The end marker is the only entry that passes evenWhenBehind as true.
    if (Active())
        Add("session end", {}, true);
}

void Transcript::Note(std::string_view text) {
    if (!Active())
        return;
    std::vector<std::string> lines = Lines(text);
    // Only the lines after the first get the indent; the first line follows the stamp directly.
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

// Callers check Active first, because file_ is dereferenced here without a test.
void Transcript::Add(std::string_view first, std::span<const std::string> more,
                     bool evenWhenBehind) {
    std::lock_guard lock(mutex_);
    // One stamp is taken under the lock for all of the entry's lines, so entries reach the file in
    // the order of their stamps.
    const std::string stamp = Stamp(std::chrono::system_clock::now());
    std::string entry;
    // When Append refused earlier entries, a line counting them goes ahead of this entry. The
    // count is cleared only when this entry is accepted; a refusal adds one to it.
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
