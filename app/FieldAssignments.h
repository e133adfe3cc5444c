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
};

class FieldAssignments {
  public:
    // Parses every argument; every problem is listed (unknown key, bad or out-of-range value,
    // a key given twice), each naming the key and the value.
    static FieldAssignments Parse(std::span<const std::string> args, const DeviceText& text);

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<FieldAssignment>& Values() const { return values_; }

    // A field that is shown but not settable takes only the value it already has (so that
    // what `show` prints can be given back); the problems with `record`'s values.
    std::vector<std::string> CheckReadOnly(const ProductDataStruct& record) const;
    // Stores every value through the record's accessors.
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
