// Values given as KEY=VALUE ("ethport[1]=6002", "description=Hall A"), checked against the
// field table before anything reaches a device, then applied to a record.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/ConfigField.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

struct FieldAssignment {
    FieldRef ref;
    FieldValue value;
    bool keep = false;  // a secret given as its mask: leave it as it is
    // A value the tool does not set (out of range, not a choice, too long), taken only where
    // the device already holds it: why it is refused otherwise. Empty for a value to set.
    std::string outside;
};

// What Parse does with a well-formed value the tool does not set: refuse it (new values, as
// a targets file gives them), or take it for CheckAgainst to judge against the device (what
// `show` printed, given back to `set`). A value no device can hold is refused either way.
enum class OutsideValues : std::uint8_t { Refused, Deferred };

class FieldAssignments {
  public:
    // Parses every argument; every problem is listed (unknown key, bad or out-of-range value,
    // a key given twice), each naming the key and the value.
    static FieldAssignments Parse(std::span<const std::string> args, const DeviceText& text,
                                  OutsideValues outside = OutsideValues::Refused);

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<FieldAssignment>& Values() const { return values_; }

    // A field that is shown but not settable, and a value the tool does not set, take only
    // the value the device already has (so that every line `show` prints can be given back);
    // the problems with `record`'s values, each naming the key and why.
    std::vector<std::string> CheckAgainst(const ProductDataStruct& record) const;
    // Stores every value the tool sets through the record's accessors.
    void ApplyTo(ProductDataStruct& record) const;
    // The same over `updated`, a record that began as `device` and took other values since (a
    // file's): a text is stored over the device's own bytes of its field, so that a text the
    // device already holds leaves the field as the device has it, and nothing of an earlier
    // value stays behind the text's terminator.
    void ApplyTo(ProductDataStruct& updated, const ProductDataStruct& device) const;

  private:
    std::vector<FieldAssignment> values_;
    std::vector<std::string> errors_;
};

}  // namespace tunewise
