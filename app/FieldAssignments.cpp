/*
 * Turns KEY=VALUE arguments into checked field assignments and applies them to a record. Parse
 * goes through every argument and collects each problem instead of stopping at the first.
 * CheckReadOnly tests the values given for unsettable fields against a record. ApplyTo stores only
 * settable, non-kept values, so a read-only value that passed the check is never written.
 */
#include "app/FieldAssignments.h"

#include <algorithm>

#include "model/FieldTable.h"
#include "model/FieldText.h"

namespace tunewise {

FieldAssignments FieldAssignments::Parse(std::span<const std::string> args,
                                         const DeviceText& text) {
    FieldAssignments result;
    for (const std::string& arg : args) {
        // Split at the first '=', so a value may contain '=': "description=a=b" gives key
        // "description" and value "a=b".
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos) {
            result.errors_.push_back("\"" + arg + "\": give KEY=VALUE");
            continue;
        }
        const std::string key = arg.substr(0, equals);
        const std::string value = arg.substr(equals + 1);
        const auto ref = FieldTable::FindKey(key);
        // Fields not listed as configuration are refused the same way as keys the table does not
        // know.
        if (!ref || ref->field->listing != FieldListing::Config) {
            result.errors_.push_back(key + ": no such field (`show` lists them)");
            continue;
        }
        // A duplicate is the same field at the same index, so ethport[1] and ethport[2] are
        // distinct.
        const bool twice = std::any_of(
            result.values_.begin(), result.values_.end(), [&](const FieldAssignment& a) {
                return a.ref.field == ref->field && a.ref.index == ref->index;
            });
        if (twice) {
            result.errors_.push_back(key + ": given more than once");
            continue;
        }
        // A secret given exactly as its mask text is kept as the record holds it, so output
        // printed by `show` can be given back without changing the secret.
        if (ref->field->secret && value == FieldText::kMask) {
            result.values_.push_back({*ref, {}, true});
            continue;
        }
        FieldText::Parsed parsed = FieldText::Parse(*ref->field, value, text);
        // No parsed value means a refusal; its error is reported after the key.
        if (!parsed.value) {
            result.errors_.push_back(key + ": " + parsed.error);
            continue;
        }
        result.values_.push_back({*ref, std::move(*parsed.value), false});
    }
    return result;
}

std::vector<std::string> FieldAssignments::CheckReadOnly(const ProductDataStruct& record) const {
    std::vector<std::string> problems;
    for (const FieldAssignment& assignment : values_) {
        if (assignment.keep || assignment.ref.field->settable)
            continue;
        // Compared on bytes: the value is stored into a copy and the field's bytes looked at.
        ProductDataStruct copy = record;
        // Each check uses a fresh copy, so one assignment never affects another's comparison and
        // `record` is left as it was.
        assignment.ref.Set(copy, assignment.value);
        const auto now = assignment.ref.Bytes(record);
        const auto asked = assignment.ref.Bytes(copy);
        if (!std::equal(now.begin(), now.end(), asked.begin(), asked.end())) {
            problems.push_back(assignment.ref.Key() + ": this field is only carried, not set " +
                               "(give its current value or leave it out)");
        }
    }
    return problems;
}

void FieldAssignments::ApplyTo(ProductDataStruct& record) const {
    for (const FieldAssignment& assignment : values_) {
        // Kept secrets and unsettable fields are skipped; the values are stored in argument order.
        if (!assignment.keep && assignment.ref.field->settable)
            assignment.ref.Set(record, assignment.value);
    }
}

}  // namespace tunewise
