// What applying a file or a set of values changes in the device: every field whose bytes
// differ between two records, in the field table's text form, and every byte of the image
// that no field owns when it differs. Decided on bytes only, never on shown text.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

struct FieldChange {
    std::string key;     // "ethport[1]", or "byte 300" for a byte no field owns
    std::string before;  // people's form; a secret shows neither value
    std::string after;
    std::string note;  // when the record did not store what was asked: "file 70000, stored 4464"
    bool secret = false;
    bool quoted = false;  // a text: shown in quotes in the text form
};

// What a note says: "file 70000, stored 4464", or for a text the record refused, why it kept
// the old one. `after` is the record the file was read into.
std::string FileNoteText(const FileValueNote& note, const ProductDataStruct& after,
                         const DeviceText& text);

class ChangeList {
  public:
    // The changes from `before` to `after` (configuration images only). `notes` are what the
    // reader reported of values it could not store as the file gave them.
    static ChangeList Between(const ProductDataStruct& before, const ProductDataStruct& after,
                              const DeviceText& text, std::span<const FileValueNote> notes = {});

    // Fields that differ, in the table's order, then unowned bytes by offset.
    const std::vector<FieldChange>& Changes() const { return changes_; }
    // Values the record did not store as asked, where the field's bytes did not change either
    // (a text too long for its field, a value the record already held after clamping).
    const std::vector<FieldChange>& Unchanged() const { return unchanged_; }
    // True when the two images are byte for byte the same.
    bool Empty() const { return changes_.empty(); }

    // One line per change: "key: old -> new", "telnetpw: changed", "(note)" after it; then
    // "key: unchanged (note)" for notes on unchanged fields.
    std::string Text() const;
    // A JSON array of {"key", "old", "new"[, "note"]}; a secret carries "changed": true only.
    std::string Json() const;

  private:
    std::vector<FieldChange> changes_;
    std::vector<FieldChange> unchanged_;
};

}  // namespace tunewise
