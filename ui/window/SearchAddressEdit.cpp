/*
 * Reads and checks the search-address text. ReadSearchAddresses splits it into entries and passes
 * each to the discovery-address option's own take function. SearchAddressEdit repeats that reading
 * on every text change and flags a refusal with a property, a red frame and a tooltip.
 */
#include "ui/window/SearchAddressEdit.h"

#include <algorithm>
#include <span>
#include <utility>

#include "app/LinkOptionTable.h"
#include "ui/widgets/QtText.h"

namespace tunewise::ui {

namespace {

const LinkOptionRow& DiscoveryAddressRow() {
    const std::span<const LinkOptionRow> rows = LinkOptionRows();
    return *std::find_if(rows.begin(), rows.end(),
                         [](const LinkOptionRow& row) { return row.name == "discovery-address"; });
}

bool Separator(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

SearchAddresses ReadSearchAddresses(std::string_view text) {
    const LinkOptionRow& row = DiscoveryAddressRow();
    SearchAddresses read;
    LinkOptions taken;
    std::size_t at = 0;
    // Runs of separators are skipped, so "a,, b" yields two entries, and empty text yields none
    // and no refusal.
    while (at < text.size()) {
        if (Separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !Separator(text[end]))
            ++end;
        // The first refused entry ends the reading; entries stay empty then, even those taken
        // before it.
        if (auto refusal = row.take(std::string(text.substr(at, end - at)), taken)) {
            read.refusal = std::move(refusal);
            return read;
        }
        at = end;
    }
    read.entries = std::move(taken.discoveryAddresses);
    return read;
}

SearchAddressEdit::SearchAddressEdit(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(tr("local broadcast"));
    connect(this, &QLineEdit::textChanged, this, &SearchAddressEdit::Check);
    // Sets the frame and tooltip for the empty text, since textChanged has not fired yet.
    Check();
}

void SearchAddressEdit::SetEntries(const std::vector<std::string>& entries) {
    QStringList texts;
    for (const std::string& entry : entries)
        texts.push_back(QString::fromStdString(entry));
    // setText emits textChanged, so the entries shown are checked at once.
    setText(texts.join(QStringLiteral(", ")));
}

void SearchAddressEdit::Check() {
    const SearchAddresses read = Read();
    const bool refused = read.refusal.has_value();
    setProperty("refused", refused);
    setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 2px solid #d00000; }") : QString());
    setToolTip(refused ? Text(*read.refusal)
                       : tr("Where Search looks: addresses and ranges such as 10.0.0.0/24, "
                            "separated by commas or spaces. Empty: the local broadcast."));
}

}  // namespace tunewise::ui
