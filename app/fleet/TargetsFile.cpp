/*
 * Reads a targets file's text in three passes: the whole text is first checked for bytes that are
 * not UTF-8, then SplitRecords cuts it into records of cells with the lines they start on, and
 * Parse turns the first record into typed columns and each later record into a TargetRow. Every
 * problem found on the way goes into the one list the TargetsFile holds, at the line and column a
 * spreadsheet would show. Reading goes on after most problems, but only rows without one are kept.
 * NewAddressClashes works later on the kept rows and the header's names.
 */
#include "app/fleet/TargetsFile.h"

#include <algorithm>
#include <map>

#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "model/FieldTable.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

// The three header names with a role of their own, compared exactly with the trimmed header cell,
// so case matters; any other name must be a field-table key.
constexpr std::string_view kAddress = "address";
constexpr std::string_view kModel = "model";
constexpr std::string_view kMac = "mac";

// A cell's line can be later than its record's when an earlier quoted cell of the record spans
// line breaks, so a problem can point at the cell itself.
struct Cell {
    std::string text;
    std::size_t line = 0;  // where the cell starts
};

// The line the record starts on; problems about the whole record, such as its cell count, are
// placed there.
struct Record {
    std::size_t line = 0;
    std::vector<Cell> cells;
};

// Splits the text into records of cells as RFC 4180 reads them. A quote inside an unquoted
// cell, text after a closing quote and a quote left open are problems; what can be read is
// still returned. Lines that hold nothing at all are left out.
std::vector<Record> SplitRecords(std::string_view text, std::vector<TargetProblem>& problems,
                                 TextLookup lookup) {
    std::vector<Record> records;
    // Lines are counted from 1, the header, and advance only at LF, inside quotes as well as
    // between records.
    std::size_t line = 1;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;  // a byte-order mark, as some spreadsheets write
    // Each pass reads one record, which ends at an LF outside quotes or at the end of the text, so
    // a last line without LF is still read.
    while (i < text.size()) {
        Record record{line, {}};
        bool endOfRecord = false;
        while (!endOfRecord) {
            Cell cell{{}, line};
            // A cell is quoted only when its very first character is a quote; with a leading space
            // it is unquoted, and its quotes are then a problem.
            if (i < text.size() && text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        // A doubled quote inside quotes stands for one quote: `"a""b"` reads as
                        // a"b.
                        if (i < text.size() && text[i] == '"') {
                            cell.text += '"';
                            ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // A line break inside quotes stays in the cell's text but still advances the
                    // count, so later cells report the line a spreadsheet shows.
                    if (c == '\n')
                        ++line;
                    cell.text += c;
                }
                // An open quote runs to the end of the text and takes everything after it into
                // this one cell; the problem is placed at the line the cell opened on.
                if (!closed) {
                    // The cell is not yet pushed, so its column is the count so far plus one: the
                    // third cell of a record gets column 3.
                    problems.push_back({cell.line, record.cells.size() + 1,
                                        lookup(texts::kTargetsQuoteNotClosed)});
                }
                // Only a separator or the end of the record may follow the closing quote.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    problems.push_back(
                        {line, record.cells.size() + 1, lookup(texts::kTargetsTextAfterQuote)});
                    // What follows, up to the next comma or LF, is dropped, so the cell keeps only
                    // its quoted part.
                    while (i < text.size() && text[i] != ',' && text[i] != '\n')
                        ++i;
                }
            } else {
                const std::size_t start = i;
                while (i < text.size() && text[i] != ',' && text[i] != '\n')
                    ++i;
                // Only one trailing CR is cut, that of a CRLF ending; spaces stay, and are trimmed
                // later only where a column needs it.
                std::string_view raw = text.substr(start, i - start);
                if (!raw.empty() && raw.back() == '\r')
                    raw.remove_suffix(1);
                if (raw.find('"') != std::string_view::npos) {
                    problems.push_back(
                        {line, record.cells.size() + 1, lookup(texts::kTargetsQuoteInCell)});
                }
                cell.text = std::string(raw);
            }
            // Skips the CR of a CRLF ending after a closing quote; after an unquoted cell the scan
            // has already stopped at a comma, an LF or the end.
            if (i < text.size() && text[i] == '\r')
                ++i;
            record.cells.push_back(std::move(cell));
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == ',') {
                // A comma at the very end still gives one more, empty cell: `a,` has two cells.
                ++i;
            } else if (text[i] == '\n') {
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        // Only a record of one empty cell is dropped, such as an empty line or one of just a CR; a
        // line like `,,` has three empty cells and is kept, to be checked against the header.
        const bool blank = record.cells.size() == 1 && record.cells[0].text.empty();
        if (!blank)
            records.push_back(std::move(record));
    }
    return records;
}

// Cuts spaces and tabs from both ends only; an all-blank text gives an empty string.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Unusable marks a column whose cells are carried in the row but neither checked nor turned into
// assignments.
enum class ColumnRole { Address, Model, Mac, Field, Unusable };

struct Column {
    ColumnRole role = ColumnRole::Unusable;
    std::string key;
    std::optional<FieldRef> ref;
};

Column ReadColumn(const std::string& name, std::size_t index, std::vector<TargetProblem>& problems,
                  TextLookup lookup) {
    Column column{ColumnRole::Unusable, name, std::nullopt};
    if (name == kAddress) {
        column.role = ColumnRole::Address;
    } else if (name == kModel) {
        column.role = ColumnRole::Model;
    } else if (name == kMac) {
        column.role = ColumnRole::Mac;
    } else if (const auto ref = FieldTable::FindKey(name);
               !ref || ref->field->block != FieldBlock::ConfigImage) {
        problems.push_back({1, index + 1, FillIn(lookup(texts::kTargetsUnknownColumn), {name})});
    } else if (!ref->field->settable) {
        problems.push_back({1, index + 1, FillIn(lookup(texts::kTargetsCarriedColumn), {name})});
    } else {
        column.role = ColumnRole::Field;
        column.ref = ref;
    }
    return column;
}

}  // namespace

// Column 0 means the problem belongs to a whole line, so the column is left out; the message
// passes through TerminalText before it is filled in.
std::string TargetProblem::Text(TextLookup lookup) const {
    if (column == 0)
        return FillIn(lookup(texts::kTargetsAtLine), {std::to_string(line), TerminalText(message)});
    return FillIn(lookup(texts::kTargetsAtCell),
                  {std::to_string(line), std::to_string(column), TerminalText(message)});
}

// Problems are listed in the order they are found: the splitting's first, then the header's, then
// each row's in row order, then the note that there are no devices.
TargetsFile TargetsFile::Parse(std::string_view text, const DeviceText& codePage,
                               TextLookup lookup) {
    TargetsFile file;
    // A spreadsheet's own code page (Windows-1252, say) would otherwise show as characters
    // the device cannot hold, cell by cell.
    if (const std::size_t bad = FirstNonUtf8Byte(text); bad != std::string_view::npos) {
        const auto line =
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
        file.problems_.push_back(
            {static_cast<std::size_t>(line), 0, lookup(texts::kTargetsNotUtf8)});
        return file;
    }
    std::vector<Record> records = SplitRecords(text, file.problems_, lookup);
    // No records means the text was empty or held only blank lines.
    if (records.empty()) {
        file.problems_.push_back({1, 0, lookup(texts::kTargetsNoHeader)});
        return file;
    }

    // The header.
    const Record& header = records.front();
    std::vector<Column> columns;
    // Maps each column's identity to the first column that had it.
    std::map<std::string, std::size_t> seen;
    std::optional<std::size_t> addressColumn;
    for (std::size_t c = 0; c < header.cells.size(); ++c) {
        const std::string name = Trimmed(header.cells[c].text);
        // columns_ gets every trimmed header name, usable or not, so that Columns() and each row's
        // cells line up by index.
        file.columns_.push_back(name);
        Column column = ReadColumn(name, c, file.problems_, lookup);
        // "bps[1]" and "bps[01]" would name one field: compare what the key means.
        const std::string identity = column.ref ? column.ref->Key() : name;
        // A repeat keeps the first column and makes the later one Unusable; because this happens
        // before the address check below, a second `address` column never replaces the first.
        if (const auto [it, fresh] = seen.emplace(identity, c); !fresh) {
            file.problems_.push_back({1, c + 1,
                                      FillIn(lookup(texts::kTargetsSameColumn),
                                             {name, std::to_string(it->second + 1)})});
            column.role = ColumnRole::Unusable;
        }
        if (column.role == ColumnRole::Address)
            addressColumn = c;
        columns.push_back(std::move(column));
    }
    // Without an address column the rows are still read and checked, so their problems are listed
    // too, but none is kept.
    if (!addressColumn)
        file.problems_.push_back({1, 0, lookup(texts::kTargetsNoAddressColumn)});

    // The devices.
    std::map<Ipv4, std::size_t> addresses;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        TargetRow row;
        row.line = record.line;
        bool rowOk = true;
        // problem() marks the row bad and places the problem at the cell's own line, which can
        // differ from row.line after a quoted cell that spans lines.
        const auto problem = [&](std::size_t c, const std::string& message) {
            file.problems_.push_back({record.cells[c].line, c + 1, message});
            rowOk = false;
        };
        // A row with the wrong number of cells is reported once at its line and is not kept, yet
        // its first min(cells, columns) cells are still checked: a row of 5 cells under 3 columns
        // still reports a bad address in column 1.
        if (record.cells.size() != columns.size()) {
            file.problems_.push_back(
                {record.line, 0,
                 FillIn(lookup(texts::kTargetsCellCount),
                        {std::to_string(record.cells.size()), std::to_string(columns.size())})});
            rowOk = false;
        }
        std::vector<std::string> assignments;
        const std::size_t count = std::min(record.cells.size(), columns.size());
        for (std::size_t c = 0; c < count; ++c) {
            const std::string& cell = record.cells[c].text;
            row.cells.push_back(cell);
            const Column& column = columns[c];
            switch (column.role) {
                case ColumnRole::Address: {
                    const auto address = ParseDotted(Trimmed(cell));
                    if (!address) {
                        problem(c, FillIn(lookup(texts::kTargetsBadAddress), {cell}));
                        break;
                    }
                    row.address = *address;
                    row.addressText = DottedText(*address);
                    // The first row giving an address is recorded even when that row fails on
                    // something else; every later row with it is flagged and dropped, citing the
                    // first row's line.
                    if (const auto [it, fresh] = addresses.emplace(*address, record.line); !fresh) {
                        problem(c, FillIn(lookup(texts::kTargetsAddressTwice),
                                          {row.addressText, std::to_string(it->second)}));
                    }
                    break;
                }
                case ColumnRole::Model:
                    // The model is converted as given, spaces and all; an empty cell leaves model
                    // unset.
                    if (!cell.empty())
                        row.model = codePage.FromUtf8(cell);
                    break;
                case ColumnRole::Mac:
                    // An empty MAC cell leaves mac unset; a non-empty one is trimmed and must
                    // parse.
                    if (cell.empty())
                        break;
                    row.mac = ParseMac(Trimmed(cell));
                    if (!row.mac)
                        problem(c, FillIn(lookup(texts::kTargetsBadMac), {cell}));
                    break;
                // An empty field cell makes no assignment, so the configuration file's value
                // stays; a non-empty one becomes `key=value` text from the trimmed header name and
                // the untrimmed cell.
                case ColumnRole::Field:
                    if (cell.empty())
                        break;
                    assignments.push_back(column.key + "=" + cell);
                    // Each cell checked on its own, so that every problem names its column.
                    if (const FieldAssignments one =
                            FieldAssignments::Parse(std::span(&assignments.back(), 1), codePage);
                        !one.Ok()) {
                        for (const std::string& error : one.Errors())
                            problem(c, error);
                    }
                    break;
                case ColumnRole::Unusable:
                    break;
            }
        }
        // The row's assignments are parsed once more, together, to give row.values; the errors of
        // this parse are not read, as problems come only from the per-cell parses above.
        row.values = FieldAssignments::Parse(assignments, codePage);
        for (const FieldAssignment& value : row.values.Values()) {
            const auto* number = std::get_if<std::uint32_t>(&value.value);
            if (number == nullptr)
                continue;
            if (value.ref.Key() == "ip") {
                row.ip = Ipv4{static_cast<std::uint8_t>(*number >> 24),
                              static_cast<std::uint8_t>(*number >> 16),
                              static_cast<std::uint8_t>(*number >> 8),
                              static_cast<std::uint8_t>(*number)};
            } else if (value.ref.Key() == "dhcp") {
                row.dhcp = *number != 0;
            }
        }
        // Without an address column no row names a device.
        if (rowOk && addressColumn)
            file.rows_.push_back(std::move(row));
    }
    // The note is added only when the file holds nothing but a header, not when every row was
    // dropped for problems.
    if (records.size() == 1)
        file.problems_.push_back({1, 0, lookup(texts::kTargetsNoDevices)});
    return file;
}

// column is the ip column's spreadsheet number, or 0 without one; a row with its own ip is placed
// there, while a row falling back to fileIp gets column 0 and the other message, since none of its
// cells holds the address.
std::vector<TargetProblem> TargetsFile::NewAddressClashes(const Ipv4& fileIp, bool fileDhcp,
                                                          TextLookup lookup) const {
    std::vector<TargetProblem> clashes;
    std::map<Ipv4, std::size_t> taken;
    // Matches the trimmed header name `ip` exactly.
    const auto ipColumn = std::find(columns_.begin(), columns_.end(), "ip");
    const std::size_t column =
        ipColumn == columns_.end() ? 0 : static_cast<std::size_t>(ipColumn - columns_.begin()) + 1;
    for (const TargetRow& row : rows_) {
        // A device on DHCP is skipped before its address is taken, so it never blocks a later row.
        if (row.dhcp.value_or(fileDhcp))
            continue;
        const Ipv4 ip = row.ip.value_or(fileIp);
        // taken keeps the first row for each address. Three rows without an ip cell and with DHCP
        // off all get fileIp: two clashes, at the second and third rows, both naming the first.
        if (const auto [it, fresh] = taken.emplace(ip, row.line); !fresh) {
            clashes.push_back({row.line, row.ip ? column : 0,
                               FillIn(lookup(row.ip ? texts::kTargetsAddressClash
                                                    : texts::kTargetsFileAddressClash),
                                      {DottedText(ip), std::to_string(it->second)})});
        }
    }
    return clashes;
}

}  // namespace tunewise
