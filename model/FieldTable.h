// The table of the device's configuration fields: the only place that lists them. The file
// writer and reader, `show`, `set`, change lists and the pages' ranges all read it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/ConfigField.h"

namespace tunewise {

class FieldTable {
  public:
    // Every row, in the order of the configuration file.
    static std::span<const ConfigField> Fields();
    // Every field of every port and gate, in the order of the rows.
    static std::vector<FieldRef> Refs();

    // The row with this bare key and scope ("dlyT" is both the Ethernet and a serial field).
    static const ConfigField* Find(std::string_view key, FieldScope scope);
    // The same, for a row the caller knows is there; a missing row is a programming error
    // and throws std::logic_error.
    static const ConfigField& Get(std::string_view key, FieldScope scope);
    // A key as people write it: "ip", "bps[1]", "fetenddata0[3]". Nothing for an unknown key,
    // a missing or extra index, or an index out of range.
    static std::optional<FieldRef> FindKey(std::string_view key);
    // The row the file's element carries under this attribute name.
    static const ConfigField* FindInFile(FileElement element, std::string_view name);
};

}  // namespace tunewise
