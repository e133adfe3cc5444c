/*
 * Defines the link options the command line accepts, one row per option with its name, value form,
 * help, shown default and a take function. Each take function checks the text and stores it in
 * LinkOptions, returning an error text on refusal and nullopt once stored. The rows are built on
 * first use and kept for the rest of the program.
 */
#include "app/LinkOptionTable.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "link/codec/DiscoveryAddress.h"
#include "model/ToolSettings.h"

namespace tunewise {

namespace {

constexpr unsigned kLowestPort = 1;
constexpr unsigned kHighestPort = 65535;

// A port number in decimal, 1-65535; nothing else (no sign, no base prefix, no spaces).
std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    // from_chars takes no sign, prefix or spaces; the end check refuses trailing text such as
    // "23x", and the range check refuses 0 and anything above 65535, which also keeps the
    // narrowing cast exact.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < kLowestPort ||
        value > kHighestPort)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::string> TakePort(const std::string& text, std::uint16_t& into) {
    const auto port = ParsePort(text);
    // Reads like "Value 0 not in range 1 to 65535"; `into` is left as it was on refusal.
    if (!port)
        return "Value " + text + " not in range " + std::to_string(kLowestPort) + " to " +
               std::to_string(kHighestPort);
    into = *port;
    return std::nullopt;
}

// Reads "INT in [1 - 65535]".
const std::string kPortForm =
    "INT in [" + std::to_string(kLowestPort) + " - " + std::to_string(kHighestPort) + "]";

std::vector<LinkOptionRow> MakeRows() {
    // A default-constructed LinkOptions supplies the defaults shown in help, so help shows the
    // same defaults LinkOptions starts with.
    const LinkOptions defaults;
    return {
        {.name = "tcp-port",
         .valueName = "N",
         .help = "TCP port of the device's configuration session",
         .valueForm = kPortForm,
         .shownDefault = std::to_string(defaults.tcpPort),
         .take = [](const std::string& text,
                    LinkOptions& options) { return TakePort(text, options.tcpPort); }},
        {.name = "discovery-address",
         .valueName = "ADDRESS",
         .help = "where search probes go (repeatable); default: " +
                 std::string(settings::kDiscoveryAddress) +
                 " and each interface's broadcast; a CIDR range up to /16 probes each of its "
                 "hosts",
         .valueForm = "ADDRESS|RANGE",
         .repeatable = true,
         .take = [](const std::string& text, LinkOptions& options) -> std::optional<std::string> {
             // Each accepted address is appended, so the option can be given several times; a
             // refused one leaves the list as it was.
             if (auto error = DiscoveryAddressError(text))
                 return error;
             options.discoveryAddresses.push_back(text);
             return std::nullopt;
         }},
        {.name = "discovery-port",
         .valueName = "N",
         .help = "port of the search probes",
         .valueForm = kPortForm,
         .shownDefault = std::to_string(defaults.discoveryPort),
         .take = [](const std::string& text,
                    LinkOptions& options) { return TakePort(text, options.discoveryPort); }},
        {.name = "log",
         .valueName = "FILE",
         .help = "append a timestamped transcript of the exchange (password masked)",
         .topic = LinkOptionRow::Topic::Output,
         .take = [](const std::string& text, LinkOptions& options) -> std::optional<std::string> {
             // An empty path would mean "no transcript" where one was asked for.
             if (text.empty())
                 return std::string("the file name is empty");
             options.transcriptPath = text;
             return std::nullopt;
         }},
    };
}

}  // namespace

std::span<const LinkOptionRow> LinkOptionRows() {
    // Built on the first call; the span stays valid because the vector is static.
    static const std::vector<LinkOptionRow> rows = MakeRows();
    return rows;
}

std::string LinkOptionName(const LinkOptionRow& row) {
    // "tcp-port" becomes "--tcp-port".
    return "--" + std::string(row.name);
}

std::string LinkOptionRefusal(const LinkOptionRow& row, std::string_view refusal) {
    // Prefixes the refusal with the option name, e.g. "--tcp-port: Value 0 not in range 1 to
    // 65535".
    return LinkOptionName(row) + ": " + std::string(refusal);
}

}  // namespace tunewise
