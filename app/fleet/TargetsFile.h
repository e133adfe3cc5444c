// The targets file of `apply`: one line per device, read and checked before any device is
// touched. Comma-separated values as RFC 4180 writes them (quoted cells, doubled quotes, line
// breaks inside quotes, CRLF or LF), a header line first. Column `address` (the device's
// current IPv4 address) is required; `model` and `mac` are identity checks against the device
// found there; every other column is a key of the field table whose non-empty cell overrides
// the configuration file's value for that device. The text is UTF-8 (a file in another
// encoding is refused as such). No I/O: it works on the text it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fleet/FieldAssignments.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"
#include "model/TextLookup.h"

namespace tunewise {

// The largest targets file the front ends read.
inline constexpr std::size_t kTargetsFileMaxBytes = 4 * 1024 * 1024;

// A problem with the file, at its line (1: the header) and column (1: the first), both
// counted as a spreadsheet shows them; 0 when the problem is not at one cell.
struct TargetProblem {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;

    // "line 3, column 2: ..." or "line 3: ...", on one line: control characters and bytes
    // that are not UTF-8 (a cell's, quoted in the message) are written as \xNN. In the
    // language of `lookup`, as the message is.
    std::string Text(TextLookup lookup = {}) const;
};

struct TargetRow {
    std::size_t line = 0;  // where the row starts
    Ipv4 address{};
    std::string addressText;           // dotted, as parsed back
    std::optional<std::string> model;  // in the device's code page
    std::optional<Mac> mac;
    FieldAssignments values;         // the row's non-empty field cells
    std::optional<Ipv4> ip;          // the row's own `ip` cell, when it has one
    std::optional<bool> dhcp;        // the row's own `dhcp` cell, when it has one
    std::vector<std::string> cells;  // as given, in the order of the header's columns
};

class TargetsFile {
  public:
    // Reads and checks the whole text; every problem is listed, none stops the reading, each
    // worded in the language of `lookup`.
    static TargetsFile Parse(std::string_view text, const DeviceText& codePage,
                             TextLookup lookup = {});

    bool Ok() const { return problems_.empty(); }
    const std::vector<TargetProblem>& Problems() const { return problems_; }
    // The rows that were read without a problem (all of them when Ok()).
    const std::vector<TargetRow>& Rows() const { return rows_; }
    // The header's cells, as given.
    const std::vector<std::string>& Columns() const { return columns_; }

    // Two rows that would give two devices the same new `ip`: the row's own cell, else the
    // configuration file's `fileIp`. A device that takes its address from DHCP (its row's
    // `dhcp` cell, else the file's `fileDhcp`) does not use its `ip` and clashes with nobody.
    // Each clash is listed at the later row.
    std::vector<TargetProblem> NewAddressClashes(const Ipv4& fileIp, bool fileDhcp,
                                                 TextLookup lookup = {}) const;

  private:
    std::vector<std::string> columns_;
    std::vector<TargetRow> rows_;
    std::vector<TargetProblem> problems_;
};

}  // namespace tunewise
