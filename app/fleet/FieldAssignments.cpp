/*
 * Turns KEY=VALUE arguments into checked field assignments and gathers every problem instead of
 * stopping at the first. Parse looks each key up in FieldTable and rejects hidden fields and
 * repeats. It parses the value with FieldText, and in Deferred mode it keeps a value the tool does
 * not set if the field's bytes can hold it. CheckAgainst then accepts such values, and shown but
 * unsettable fields, only where they equal the device's own value. The two ApplyTo forms store the
 * accepted values into a record.
 */
#include "app/fleet/FieldAssignments.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/FieldTable.h"
#include "model/FieldText.h"

namespace tunewise {

namespace {

// The largest number `size` little-endian bytes hold.
std::uint64_t Largest(std::size_t size) {
    // The result is capped at 32 bits because parsed numbers are std::uint32_t. Capping also keeps
    // the shift below 64 for 8-byte fields. For example, size 2 gives 0xFFFF, and sizes 4 and 8
    // give 0xFFFFFFFF.
    return size >= 4 ? 0xFFFFFFFFu : (std::uint64_t{1} << (8 * size)) - 1;
}

// A value the field's bytes can hold though the tool does not set it (out of range, not one
// of the choices, a text longer than the tool writes, a flag byte other than 0 or 1): a device
// may hold it. Read as the field's row would read it with no range but its bytes.
std::optional<FieldValue> HoldableValue(const ConfigField& field, std::string_view value,
                                        const DeviceText& text) {
    // A copy of the field with its choices cleared and its minimum at 0, so Parse judges only what
    // the bytes can store.
    ConfigField bytes = field;
    bytes.choices = {};
    bytes.min = 0;
    if (field.kind == FieldKind::Text) {
        bytes.max = static_cast<std::uint32_t>(field.size);
    } else if (field.kind == FieldKind::Number || field.kind == FieldKind::Flag) {
        // A flag is read as a plain number so that byte values other than 0 and 1 parse.
        bytes.kind = FieldKind::Number;
        // The limit is in the field's scaled units, rounded up: size 1 with scale 10 gives (255 +
        // 9) / 10 = 26. The parsed number is then held to Largest again below.
        bytes.max =
            static_cast<std::uint32_t>((Largest(field.size) + field.scale - 1) / field.scale);
    } else {
        return std::nullopt;  // every value of the other kinds is one the tool sets
    }
    FieldText::Parsed parsed = FieldText::Parse(bytes, value, text);
    if (!parsed.value)
        return std::nullopt;
    const auto* number = std::get_if<std::uint32_t>(&*parsed.value);
    if (number && *number > Largest(field.size))
        return std::nullopt;
    return parsed.value;
}

}  // namespace

FieldAssignments FieldAssignments::Parse(std::span<const std::string> args, const DeviceText& text,
                                         OutsideValues outside) {
    FieldAssignments result;
    for (const std::string& arg : args) {
        // The split is at the first '=', so a value may itself contain '='.
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos) {
            result.errors_.push_back("\"" + arg + "\": give KEY=VALUE");
            continue;
        }
        const std::string key = arg.substr(0, equals);
        const std::string value = arg.substr(equals + 1);
        const auto ref = FieldTable::FindKey(key);
        // Hidden fields are reported as unknown, just like keys missing from the table.
        if (!ref || ref->field->listing == FieldListing::Hidden) {
            result.errors_.push_back(key + ": no such field (`show` lists them)");
            continue;
        }
        // Repeats are matched on field and index, so ethport[1] and ethport[2] are different keys.
        // The first occurrence is kept and each later one is an error.
        const bool twice = std::any_of(
            result.values_.begin(), result.values_.end(), [&](const FieldAssignment& a) {
                return a.ref.field == ref->field && a.ref.index == ref->index;
            });
        if (twice) {
            result.errors_.push_back(key + ": given more than once");
            continue;
        }
        // A secret given as its mask becomes a `keep` entry with no value. CheckAgainst and both
        // ApplyTo forms skip it.
        if (ref->field->secret && value == FieldText::kMask) {
            result.values_.push_back({*ref, {}, true, {}});
            continue;
        }
        FieldText::Parsed parsed = FieldText::Parse(*ref->field, value, text);
        // In Deferred mode the parse error is kept as the `outside` reason. CheckAgainst reports
        // it only if the device holds a different value.
        if (!parsed.value && outside == OutsideValues::Deferred) {
            if (std::optional<FieldValue> held = HoldableValue(*ref->field, value, text)) {
                result.values_.push_back(
                    {*ref, std::move(*held), false, key + ": " + parsed.error});
                continue;
            }
        }
        if (!parsed.value) {
            result.errors_.push_back(key + ": " + parsed.error);
            continue;
        }
        result.values_.push_back({*ref, std::move(*parsed.value), false, {}});
    }
    return result;
}

std::vector<std::string> FieldAssignments::CheckAgainst(const ProductDataStruct& record) const {
    std::vector<std::string> problems;
    for (const FieldAssignment& assignment : values_) {
        // Any value equal to the record's current one passes, whatever field it is for. Only
        // values that differ reach the reasons below, which are checked in order.
        if (assignment.keep || assignment.ref.Get(record) == assignment.value)
            continue;
        const ConfigField& field = *assignment.ref.field;
        if (field.listing == FieldListing::Product) {
            problems.push_back(assignment.ref.Key() +
                               ": the device's product information is read-only " +
                               "(give its current value or leave it out)");
        } else if (!field.settable) {
            problems.push_back(assignment.ref.Key() + ": this field is only carried, not set " +
                               "(give its current value or leave it out)");
        } else if (!assignment.outside.empty()) {
            problems.push_back(assignment.outside);
        }
    }
    return problems;
}

void FieldAssignments::ApplyTo(ProductDataStruct& record) const {
    for (const FieldAssignment& assignment : values_) {
        // Values with an `outside` reason are skipped here. CheckAgainst has already required them
        // to equal the record's own.
        if (!assignment.keep && assignment.ref.field->settable && assignment.outside.empty())
            assignment.ref.Set(record, assignment.value);
    }
}

void FieldAssignments::ApplyTo(ProductDataStruct& updated, const ProductDataStruct& device) const {
    for (const FieldAssignment& assignment : values_) {
        // Unlike the one-record form, this one also stores values that carry an `outside` reason.
        if (assignment.keep || !assignment.ref.field->settable)
            continue;
        const ConfigField& field = *assignment.ref.field;
        if (field.kind == FieldKind::Text && field.block == FieldBlock::ConfigImage) {
            // This is the field's byte position inside the config image for this entry. The
            // device's bytes over that range are copied into `updated` before Set writes the text
            // over them.
            const std::size_t start = field.EntryOffset(assignment.ref.index) + field.offset;
            ConfigImage image = updated.GetConfigImage();
            const ConfigImage& own = device.GetConfigImage();
            std::copy_n(own.begin() + static_cast<std::ptrdiff_t>(start), field.size,
                        image.begin() + static_cast<std::ptrdiff_t>(start));
            updated.SetConfigImage(image);
        }
        assignment.ref.Set(updated, assignment.value);
    }
}

}  // namespace tunewise
