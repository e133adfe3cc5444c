// People's text form of a field's value: what `show` prints, what `set` takes and what a
// change list shows. One form per kind of field, so that `show` output can be fed to `set`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/ConfigField.h"
#include "model/DeviceText.h"

namespace tunewise {

class FieldText {
  public:
    // What `show` prints for a secret that is set; `set` takes it as "keep the value".
    static constexpr std::string_view kMask = "********";

    // The value in people's form, in UTF-8. A secret is not masked here.
    static std::string Format(const ConfigField& field, const FieldValue& value,
                              const DeviceText& text);
    // What `show` prints: the form above, with a secret masked (an empty one stays empty).
    static std::string Shown(const FieldRef& ref, const ProductDataStruct& record,
                             const DeviceText& text);

    struct Parsed {
        std::optional<FieldValue> value;
        std::string error;  // without a value: the value, what is wrong, what is allowed
    };
    // A value as people write it, checked against the field's range or choices.
    static Parsed Parse(const ConfigField& field, std::string_view text,
                        const DeviceText& deviceText);

    // What the field takes: "1-65000", "one of 7, 8", "up to 30 bytes".
    static std::string Allowed(const ConfigField& field);
};

}  // namespace tunewise
