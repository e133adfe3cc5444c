// An operator text in the language the operator reads, and a message whose values are filled
// into such a text. The front end that shows a message chooses the language: the window passes
// its catalogue's lookup, the command line none, and then every text stands as it is written.
// A message with values is written as one text with %1, %2 where the values go (a count whose
// number changes the words has a text for each form), looked up whole, then filled: a value (an
// address, a path, a model's name, the system's reason, a number) is never looked up.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Every text a front end may look up is marked for the translation tools (lupdate) in the one
// context "OperatorTexts". The marker is Qt's, defined here as Qt defines it (the layers below
// the window have no Qt), so that either definition may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace tunewise {

class TextLookup {
  public:
    // Returns the text in the operator's language, or as it is when there is none.
    using Function = std::string (*)(std::string_view text);

    constexpr TextLookup() = default;
    // Implicit, so that a front end passes its function where a lookup is asked for.
    constexpr TextLookup(Function function) : function_(function) {}  // NOLINT

    std::string operator()(std::string_view text) const {
        return function_ != nullptr ? function_(text) : std::string(text);
    }

  private:
    Function function_ = nullptr;
};

// `text` with each %1 ... %9 replaced by that value (%1 the first). What a value holds is not
// read again, so a path with "%2" in it stands as it is; a % with no value of its number stays.
inline std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto number = static_cast<std::size_t>(text[i + 1] - '1');
            if (number < values.size()) {
                filled += *(values.begin() + number);
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}

}  // namespace tunewise
