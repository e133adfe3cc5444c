/*
 * Builds the list of what changes between two device records and renders it as text or JSON.
 * Between walks the field table's configuration-image refs and compares each ref's raw bytes in
 * the two records. It formats both values through FieldText and attaches any reader note that
 * matches the ref by field and index. Changed refs go to changes_, and unchanged refs that carry a
 * note go to unchanged_. A second pass compares every image byte that no table field covers, and
 * Text and Json then read changes_ first, then unchanged_.
 */
#include "app/ChangeList.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/JsonText.h"
#include "model/FieldTable.h"
#include "model/FieldText.h"

namespace tunewise {

namespace {

// Which bytes of the configuration image belong to a field of the table.
std::array<bool, CONFIG_IMAGE_SIZE> OwnedBytes() {
    // Marks, for each configuration-image ref, the bytes from the entry's offset plus the field's
    // own offset through the field's size; refs in other blocks are skipped because only the image
    // is compared byte by byte.
    std::array<bool, CONFIG_IMAGE_SIZE> owned{};
    for (const FieldRef& ref : FieldTable::Refs()) {
        if (ref.field->block != FieldBlock::ConfigImage)
            continue;
        const std::size_t start = ref.field->EntryOffset(ref.index) + ref.field->offset;
        std::fill_n(owned.begin() + static_cast<std::ptrdiff_t>(start), ref.field->size, true);
    }
    return owned;
}

std::string ByteText(std::uint8_t byte) {
    char text[8];
    // Two lowercase hex digits after the prefix, so 10 shows as 0x0a.
    std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

}  // namespace

std::string FileNoteText(const FileValueNote& note, const ProductDataStruct& after,
                         const DeviceText& text) {
    const ConfigField& field = *note.ref.field;
    // A text note only says the file's text was too long and the old text was kept; other kinds
    // pair the file's text with what the record holds after reading, e.g. with unit "ms" it reads
    // "file 70000 ms, stored 4464 ms".
    if (field.kind == FieldKind::Text) {
        return "the file's text does not fit the field's " + std::to_string(field.max) +
               " bytes; kept";
    }
    const std::string unit = field.unit.empty() ? "" : " " + std::string(field.unit);
    return "file " + note.fileText + unit + ", stored " +
           FieldText::Format(field, note.ref.Get(after), text) + unit;
}

ChangeList ChangeList::Between(const ProductDataStruct& before, const ProductDataStruct& after,
                               const DeviceText& text, std::span<const FileValueNote> notes) {
    ChangeList list;
    // Linear search for the first note on the same field and index; with no match the note is
    // empty, and that empty note later decides that an unchanged field is not listed at all.
    const auto noteFor = [&](const FieldRef& ref) -> std::string {
        for (const FileValueNote& note : notes) {
            if (note.ref.field == ref.field && note.ref.index == ref.index)
                return FileNoteText(note, after, text);
        }
        return {};
    };
    for (const FieldRef& ref : FieldTable::Refs()) {
        if (ref.field->block != FieldBlock::ConfigImage)
            continue;
        const auto old = ref.Bytes(before);
        const auto now = ref.Bytes(after);
        FieldChange change{ref.Key(),
                           FieldText::Format(*ref.field, ref.Get(before), text),
                           FieldText::Format(*ref.field, ref.Get(after), text),
                           noteFor(ref),
                           ref.field->secret,
                           ref.field->kind == FieldKind::Text};
        // Secret values are cleared after formatting so neither list carries them; the byte
        // comparison below still uses the real bytes.
        if (change.secret)
            change.before = change.after = {};
        // The decision rests on bytes, not on the formatted text, so two byte patterns that format
        // alike still count as a change; an unchanged field is kept only when it has a note.
        if (!std::equal(old.begin(), old.end(), now.begin(), now.end()))
            list.changes_.push_back(std::move(change));
        else if (!change.note.empty())
            list.unchanged_.push_back(std::move(change));
    }
    // Computed on the first call and reused by every later call; it depends only on the field
    // table.
    static const std::array<bool, CONFIG_IMAGE_SIZE> owned = OwnedBytes();
    const ConfigImage& old = before.GetConfigImage();
    const ConfigImage& now = after.GetConfigImage();
    for (std::size_t i = 0; i < old.size(); ++i) {
        // Bytes no field owns are listed as "byte N" after all fields, in offset order, never
        // secret or quoted and without a note.
        if (!owned[i] && old[i] != now[i])
            list.changes_.push_back({"byte " + std::to_string(i),
                                     ByteText(old[i]),
                                     ByteText(now[i]),
                                     {},
                                     false,
                                     false});
    }
    return list;
}

std::string ChangeList::Text() const {
    std::string out;
    for (const FieldChange& change : changes_) {
        out += change.key + ": ";
        // Texts are wrapped in double quotes so leading or trailing spaces stay visible; other
        // kinds print bare.
        const auto shown = [&](const std::string& value) {
            return change.quoted ? "\"" + value + "\"" : value;
        };
        // A secret prints only "changed", never its cleared values.
        out += change.secret ? "changed" : shown(change.before) + " -> " + shown(change.after);
        if (!change.note.empty())
            out += " (" + change.note + ")";
        out += '\n';
    }
    // Unchanged entries always have a note, since Between only keeps such entries when the note is
    // non-empty.
    for (const FieldChange& change : unchanged_)
        out += change.key + ": unchanged (" + change.note + ")\n";
    return out;
}

std::string ChangeList::Json() const {
    std::string out = "[";
    const auto add = [&](const FieldChange& change, bool changed) {
        // A size above 1 means an object already follows the opening bracket, so a separator is
        // needed first.
        out += (out.size() > 1 ? ", " : "") + std::string("{\"key\": ") + JsonString(change.key);
        if (change.secret) {
            // A secret carries only whether it changed, true for changes_ and false for
            // unchanged_.
            out += std::string(", \"changed\": ") + (changed ? "true" : "false");
        } else {
            // For an unchanged entry "new" repeats "old", so a reader sees equal values with the
            // note saying why.
            out += ", \"old\": " + JsonString(change.before) +
                   ", \"new\": " + JsonString(changed ? change.after : change.before);
        }
        if (!change.note.empty())
            out += ", \"note\": " + JsonString(change.note);
        out += "}";
    };
    for (const FieldChange& change : changes_)
        add(change, true);
    for (const FieldChange& change : unchanged_)
        add(change, false);
    return out + "]";
}

}  // namespace tunewise
