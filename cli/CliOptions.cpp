/*
 * Registers the tool's options with the CLI11 parser, so that parsing fills a CliOptions.
 * FinishCliOptions must run after parsing, for the checks the parser cannot make and to complete
 * the link options. LogFileProblem probes a transcript path by opening it.
 */
#include "cli/CliOptions.h"

#include <string>
#include <vector>

#include "app/LinkOptionTable.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "link/os/TranscriptFile.h"
#include "model/DeviceText.h"
#include "model/ToolSettings.h"
#include "model/ValueText.h"

namespace tunewise::cli {

namespace {

// An IPv4 address in dotted form.
const CLI::Validator kDottedAddress(
    [](std::string& text) {
        // CLI11 treats an empty string from a validator as acceptance and any other text as the
        // error.
        return ParseDotted(text) ? std::string() : "not an IPv4 address: " + text;
    },
    "IPv4");

// Registers the link options of both front ends (app/LinkOptionTable.h): each value is checked
// by its row as the parser reads it and stored through the row once all are read.
void AddLinkOptions(CLI::App& app, LinkOptions& link, const std::string& deviceGroup,
                    const std::string& outputGroup) {
    for (const LinkOptionRow& row : LinkOptionRows()) {
        const auto store = [&row, &link](const std::string& text) {
            // A refusal from the row becomes a CLI11 ValidationError under the option's name, so
            // it is reported like any other parse error.
            if (auto refusal = row.take(text, link))
                throw CLI::ValidationError(LinkOptionName(row), *refusal);
        };
        CLI::Option* option = nullptr;
        if (row.repeatable) {
            // A repeatable option hands over all its values at once, and each goes through `take`
            // in the order given.
            const auto storeEach = [store](const std::vector<std::string>& texts) {
                for (const std::string& text : texts)
                    store(text);
            };
            option = app.add_option_function<std::vector<std::string>>(LinkOptionName(row),
                                                                       storeEach, row.help);
        } else {
            option = app.add_option_function<std::string>(LinkOptionName(row), store, row.help);
        }
        option
            ->check(CLI::Validator(
                [&row](std::string& text) {
                    // The check runs `take` on a throwaway LinkOptions, so validating never
                    // touches the real settings; an empty result (no refusal) means accepted.
                    LinkOptions unused;
                    return row.take(text, unused).value_or(std::string());
                },
                row.valueForm))
            ->type_name(std::string(row.valueName))
            ->group(row.topic == LinkOptionRow::Topic::Output ? outputGroup : deviceGroup);
        // The shown default is help text only; the value itself comes from whatever LinkOptions
        // starts with.
        if (!row.shownDefault.empty())
            option->default_str(row.shownDefault);
    }
}

}  // namespace

void AddCliOptions(CLI::App& app, CliOptions& options) {
    // Set before registration, so capture_default_str shows this value in the help and it stays
    // when --device-codepage is not given.
    options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    const std::string link = "Device";
    app.add_option("--serial", options.serialPort,
                   "connect over this serial port (a name `ports` lists, or a device path)")
        ->type_name("PORT")
        ->group(link);
    app.add_option("--ip", options.ip, "connect over Ethernet to this IPv4 address")
        ->check(kDottedAddress)
        ->type_name("ADDRESS")
        ->group(link);
    AddLinkOptions(app, options.link, link, "Output");
    app.add_option("--password-file", options.passwordFile,
                   "the device password from the file's first line; else $TUNEWISE_PASSWORD; "
                   "else asked without echo")
        ->type_name("FILE")
        ->group(link);
    app.add_option("--device-codepage", options.deviceCodePage, "code page of the device's texts")
        ->type_name("NAME")
        ->capture_default_str()
        ->group(link);
    app.add_flag("--json", options.json, "machine-readable output on standard output")
        ->group("Output");
    app.add_flag("--force", options.force,
                 "send settings that would cut the device off (no address, a broadcast or "
                 "multicast address, a mask that is no mask, telnet=0 over Ethernet)")
        ->group(link);
    const std::string history = "History";
    CLI::Option* directory =
        app.add_option("--history", options.historyDirectory,
                       "the configuration history's directory (default: $TUNEWISE_HISTORY, else "
                       "the user's data folder)")
            ->type_name("DIR")
            ->group(history);
    // Giving both --no-history and --history is a parse error.
    app.add_flag("--no-history", options.noHistory,
                 "save without recording before and after in the configuration history")
        ->excludes(directory)
        ->group(history);
}

std::string FinishCliOptions(CliOptions& options) {
    // An unknown name is reported first; only a known page is then tested for being single-byte.
    if (!DeviceText::IsKnownCodePage(options.deviceCodePage))
        return "--device-codepage: unknown code page " + options.deviceCodePage;
    if (!DeviceText::IsSingleByteCodePage(options.deviceCodePage))
        return "--device-codepage: " + options.deviceCodePage + " is not " +
               std::string(texts::kDeviceCodePageWanted);
    // The port named is added to the link's extra ports, so it is available even when it is a
    // device path rather than a listed name.
    if (!options.serialPort.empty())
        options.link.extraSerialPorts.push_back(options.serialPort);
    return {};
}

std::string LogFileProblem(const std::string& path) {
    const TranscriptFile probe(path);
    // The probe's error is escaped because it may carry the path.
    return probe.IsOpen() ? std::string() : "--log: " + TerminalText(probe.Error());
}

}  // namespace tunewise::cli
