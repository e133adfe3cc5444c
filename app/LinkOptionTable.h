// The link options that the window and the command line both take (--tcp-port,
// --discovery-address, --discovery-port, --log): one row each with the option's name, what its
// value is called, its help, and how a value is checked and stored into LinkOptions. Each front
// end registers the rows with its own parser and stores every value through the row, so that
// the two never name, describe or check an option differently. A refused value is shown after
// the option's name: "--tcp-port: Value 0 not in range 1 to 65535".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/CommTools.h"

namespace tunewise {

struct LinkOptionRow {
    // What the option is about: how the device is reached, or what the run writes.
    enum class Topic { Device, Output };

    std::string_view name;       // without its dashes: "tcp-port"
    std::string_view valueName;  // what help calls the value: "N"
    std::string help;            // what the option does, without its default
    // What a value may be, for help that says it after the value name ("INT in [1 - 65535]");
    // empty when any text will do.
    std::string valueForm{};
    // The value the links take when the option is not given, for help to show; empty when
    // help says it in words or there is none.
    std::string shownDefault{};
    // Each value is added to a list; else the option holds one value (a second is refused by
    // the command line's parser and replaces the first in the window's).
    bool repeatable = false;
    Topic topic = Topic::Device;
    // Checks `text`; when it is good, stores it into `options` and returns nothing, else
    // returns what is wrong with it and leaves `options` as it was.
    std::optional<std::string> (*take)(const std::string& text, LinkOptions& options) = nullptr;
};

// The rows, in the order help lists them.
std::span<const LinkOptionRow> LinkOptionRows();

// "--name", as the parsers and their messages spell the option.
std::string LinkOptionName(const LinkOptionRow& row);
// What the front ends say of a refused value: "--tcp-port: Value 0 not in range 1 to 65535".
std::string LinkOptionRefusal(const LinkOptionRow& row, std::string_view refusal);

}  // namespace tunewise
