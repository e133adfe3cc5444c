// The window's "Search addresses": where Search sends its probe, written as the command line's
// --discovery-address takes it (addresses and CIDR ranges up to /16, one or more, separated by
// commas or spaces) and checked by that option's own row. Empty: the local broadcast. An entry
// that is refused shows at once: a red frame, and the reason as the tooltip.
#pragma once

#include <QLineEdit>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunewise::ui {

// The entries of `text`; or, for the first entry the option refuses, what it says of it
// ("10.0.0.0/8: ranges larger than /16 are refused").
struct SearchAddresses {
    std::vector<std::string> entries;
    std::optional<std::string> refusal;
};
SearchAddresses ReadSearchAddresses(std::string_view text);

class SearchAddressEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit SearchAddressEdit(QWidget* parent = nullptr);

    // Shows `entries` (the window's --discovery-address values), separated by commas.
    void SetEntries(const std::vector<std::string>& entries);
    // What the text names now.
    SearchAddresses Read() const { return ReadSearchAddresses(text().toStdString()); }
    bool Refused() const { return property("refused").toBool(); }

  private:
    void Check();
};

}  // namespace tunewise::ui
