#include "model/DeviceText.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace tunewise {

namespace {

constexpr char kReplacement = '?';

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
  public:
    Converter(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that starts at `text` (1 for a byte that starts none), never
// more than what is left.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if (lead >= 0xC0 && lead < 0xF8) {
        while (length < text.size() && length < 4 &&
               (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            ++length;
        }
    }
    return length;
}

std::size_t SkipLength(std::string_view rest, bool inputIsUtf8) {
    return inputIsUtf8 ? Utf8SequenceLength(rest) : 1;
}

// Output that never grows past its limit.
struct LimitedOutput {
    std::string text;
    std::size_t limit;

    std::size_t Room() const { return limit - text.size(); }
    void Put(char c) {
        if (Room() > 0)
            text.push_back(c);
    }
};

std::string AsciiOnly(std::string_view in, bool inputIsUtf8, std::size_t limit) {
    LimitedOutput out{{}, limit};
    while (!in.empty() && out.Room() > 0) {
        const auto c = static_cast<unsigned char>(in.front());
        if (c < 0x80) {
            out.Put(static_cast<char>(c));
            in.remove_prefix(1);
        } else {
            out.Put(kReplacement);
            in.remove_prefix(SkipLength(in, inputIsUtf8));
        }
    }
    return std::move(out.text);
}

// The C1 byte at the front of `in` that stands for itself, if it is one: a device byte when
// converting to UTF-8, the two-byte UTF-8 form of U+0080-U+009F when converting from it.
// Returns how many input bytes it takes (0: none) and the byte(s) to put out.
std::size_t C1AtFront(std::string_view in, bool inputIsUtf8, const DeviceText::C1Bytes& c1,
                      std::string& out) {
    const auto first = static_cast<unsigned char>(in.front());
    if (!inputIsUtf8) {
        if (first < 0x80 || first > 0x9F || !c1[first - 0x80])
            return 0;
        out = {'\xC2', static_cast<char>(first)};
        return 1;
    }
    if (first != 0xC2 || in.size() < 2)
        return 0;
    const auto second = static_cast<unsigned char>(in[1]);
    if (second < 0x80 || second > 0x9F || !c1[second - 0x80])
        return 0;
    out = {static_cast<char>(second)};
    return 2;
}

// This thread's converter from `from` to `to`, opened once and returned in its initial
// state: opening one loads the code page's tables, which costs far more than most texts'
// conversion. Each thread has its own, as a converter carries state while it works. The
// tool uses a handful of code pages; should a thread ever ask for many, it starts afresh.
Converter& CachedConverter(const std::string& to, const std::string& from) {
    constexpr std::size_t kMostKept = 16;
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
    auto key = std::make_pair(to, from);
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= kMostKept)
            cache.clear();
        found = cache.emplace(std::move(key), std::make_unique<Converter>(to, from)).first;
    }
    Converter& converter = *found->second;
    if (converter.Valid())
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    return converter;
}

std::string Convert(const std::string& to, const std::string& from, std::string_view in,
                    bool inputIsUtf8, std::size_t limit, const DeviceText::C1Bytes& c1) {
    Converter& converter = CachedConverter(to, from);
    if (!converter.Valid())
        return AsciiOnly(in, inputIsUtf8, limit);

    LimitedOutput out{{}, limit};
    std::array<char, 256> chunk{};
    while (!in.empty() && out.Room() > 0) {
        const std::size_t room = std::min(chunk.size(), out.Room());
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = chunk.data();
        std::size_t outLeft = room;
        const std::size_t result = iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        const auto produced = static_cast<std::size_t>(outPtr - chunk.data());
        out.text.append(chunk.data(), produced);
        in.remove_prefix(in.size() - inLeft);
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (error == E2BIG) {
            // A full chunk is normal; no progress means the next character does not fit.
            if (produced == 0)
                break;
        } else if (error == EILSEQ || error == EINVAL) {
            // A character without a form in the target, or a broken or cut sequence; a C1
            // byte of the code page stands for itself.
            std::string c1Form;
            if (const std::size_t taken = C1AtFront(in, inputIsUtf8, c1, c1Form); taken > 0) {
                if (c1Form.size() > out.Room())
                    break;
                out.text += c1Form;
                in.remove_prefix(taken);
            } else {
                out.Put(kReplacement);
                in.remove_prefix(SkipLength(in, inputIsUtf8));
            }
            iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
        } else {
            break;
        }
    }
    // Return a stateful encoding to its initial state, when the closing bytes still fit.
    std::array<char, 16> tail{};
    char* outPtr = tail.data();
    std::size_t outLeft = std::min(tail.size(), out.Room());
    if (iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
        out.text.append(tail.data(), static_cast<std::size_t>(outPtr - tail.data()));
    return std::move(out.text);
}

// The bytes 0x80-0x9F that the code page leaves unassigned while it has no byte for the
// character of the same number either: those stand for that character.
DeviceText::C1Bytes UnassignedC1(const std::string& codePage) {
    DeviceText::C1Bytes c1{};
    Converter toUtf8("UTF-8", codePage);
    Converter fromUtf8(codePage, "UTF-8");
    if (!toUtf8.Valid() || !fromUtf8.Valid())
        return c1;
    // True when the converter refuses `in` as a character it has no form for (EILSEQ; a
    // lead byte waiting for more is EINVAL and does not count).
    const auto refuses = [](const Converter& converter, std::string_view in) {
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::array<char, 16> chunk{};
        char* outPtr = chunk.data();
        std::size_t outLeft = chunk.size();
        const bool refused = iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft) ==
                                 static_cast<std::size_t>(-1) &&
                             errno == EILSEQ;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
        return refused;
    };
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        const char device[1] = {static_cast<char>(byte)};
        const char utf8[2] = {'\xC2', static_cast<char>(byte)};
        c1[byte - 0x80] = refuses(toUtf8, std::string_view(device, 1)) &&
                          refuses(fromUtf8, std::string_view(utf8, 2));
    }
    return c1;
}

}  // namespace

DeviceText::DeviceText(std::string codePage)
    : codePage_(std::move(codePage)),
      known_(IsKnownCodePage(codePage_)),
      c1Bytes_(known_ ? UnassignedC1(codePage_) : C1Bytes{}) {}

bool DeviceText::IsKnownCodePage(const std::string& codePage) {
    return Converter("UTF-8", codePage).Valid() && Converter(codePage, "UTF-8").Valid();
}

bool DeviceText::IsSingleByteCodePage(const std::string& codePage) {
    Converter toUtf8("UTF-8", codePage);
    Converter fromUtf8(codePage, "UTF-8");
    if (!toUtf8.Valid() || !fromUtf8.Valid())
        return false;
    // One conversion of `in` from its start; nothing when the converter wants more input or
    // fails otherwise than by refusing a character (EILSEQ gives an empty text).
    const auto convert = [](const Converter& converter,
                            std::string_view in) -> std::optional<std::string> {
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::array<char, 32> chunk{};
        char* outPtr = chunk.data();
        std::size_t outLeft = chunk.size();
        const bool failed = iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft) ==
                            static_cast<std::size_t>(-1);
        const int error = errno;
        // The bytes that return a stateful encoding to its initial state count too.
        const bool flushed = iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft) !=
                             static_cast<std::size_t>(-1);
        if (failed)
            return error == EILSEQ ? std::optional<std::string>(std::string()) : std::nullopt;
        if (!flushed)
            return std::nullopt;
        return std::string(chunk.data(), static_cast<std::size_t>(outPtr - chunk.data()));
    };
    // ASCII is itself, a byte each (no mark, no NULs).
    if (convert(fromUtf8, "Az09") != std::optional<std::string>("Az09"))
        return false;
    // Every byte alone is one character or none; never the start of a longer one.
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const char device[1] = {static_cast<char>(byte)};
        const std::optional<std::string> utf8 = convert(toUtf8, std::string_view(device, 1));
        if (!utf8 || (utf8->empty() && byte < 0x80))
            return false;
        if (!utf8->empty() &&
            convert(fromUtf8, *utf8) != std::optional<std::string>(std::string(device, 1)))
            return false;
    }
    return true;
}

std::string DeviceText::ToUtf8(std::string_view deviceText) const {
    return Convert("UTF-8", codePage_, deviceText, false, std::string::npos, c1Bytes_);
}

std::string DeviceText::FromUtf8(std::string_view utf8, std::size_t limit) const {
    return Convert(codePage_, "UTF-8", utf8, true, limit, c1Bytes_);
}

}  // namespace tunewise
