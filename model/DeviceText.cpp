#include "model/DeviceText.h"

#include <iconv.h>

#include <array>
#include <cerrno>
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

std::string Convert(const std::string& to, const std::string& from, std::string_view in,
                    bool inputIsUtf8, std::size_t limit) {
    Converter converter(to, from);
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
            // A character without a form in the target, or a broken or cut sequence.
            out.Put(kReplacement);
            in.remove_prefix(SkipLength(in, inputIsUtf8));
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

}  // namespace

DeviceText::DeviceText(std::string codePage)
    : codePage_(std::move(codePage)), known_(IsKnownCodePage(codePage_)) {}

bool DeviceText::IsKnownCodePage(const std::string& codePage) {
    return Converter("UTF-8", codePage).Valid() && Converter(codePage, "UTF-8").Valid();
}

std::string DeviceText::ToUtf8(std::string_view deviceText) const {
    return Convert("UTF-8", codePage_, deviceText, false, std::string::npos);
}

std::string DeviceText::FromUtf8(std::string_view utf8, std::size_t limit) const {
    return Convert(codePage_, "UTF-8", utf8, true, limit);
}

}  // namespace tunewise
