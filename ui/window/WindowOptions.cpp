/*
 * Builds the window's options, parses an argument list with QCommandLineParser and turns the
 * outcome into a WindowCommandLine. ParseWindowCommandLine checks help, then version, then parse
 * errors, and only then hands each option's values to TakeValues, which fills the WindowOptions or
 * returns the first error. The link options come from LinkOptionRows: each row's take function
 * reads its value into LinkOptions. AnswerWithoutWindow prints the text of a non-Run result and
 * picks the exit status.
 */
#include "ui/window/WindowOptions.h"

#include <QCommandLineParser>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "app/LinkOptionTable.h"
#include "app/OperatorTexts.h"
#include "model/DeviceText.h"
#include "model/ToolSettings.h"
#include "model/ToolVersion.h"
#include "ui/window/WindowLanguage.h"

namespace tunewise::ui {

namespace {

// The name used in the usage line, the version line and each error's prefix.
constexpr const char* kProgram = "tunewise";

// Passes the length explicitly, so the view need not end in a null character.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's options, in the order the help lists them.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the tool's version and exit.")};
    QCommandLineOption serialPort{
        QStringLiteral("serial-port"),
        QStringLiteral("Add this serial port (e.g. a pseudo-terminal) to the port selector; "
                       "repeatable."),
        QStringLiteral("PATH")};
    // The default named here is the one ParseWindowCommandLine stores before any value is taken.
    QCommandLineOption deviceCodePage{
        QStringLiteral("device-codepage"),
        QStringLiteral("Code page of the device's texts (default %1).")
            .arg(Q(settings::kDefaultDeviceCodePage)),
        QStringLiteral("NAME")};
    QCommandLineOption history{
        QStringLiteral("history"),
        QStringLiteral("The configuration history's folder, where every save records what the "
                       "device held and what it got (default: $TUNEWISE_HISTORY, else the "
                       "user's data folder)."),
        QStringLiteral("DIR")};
    QCommandLineOption noHistory{QStringLiteral("no-history"),
                                 QStringLiteral("Save without recording in the history.")};
    // The help lists the codes found among the embedded catalogues when the options are built.
    QCommandLineOption language{
        QStringLiteral("lang"),
        QStringLiteral("The window's language: %1 (default: the system's, else en).")
            .arg(AvailableLanguages().join(QStringLiteral(", "))),
        QStringLiteral("CODE")};
    QCommandLineOption demo{
        QStringLiteral("demo"),
        QStringLiteral("Also run a simulated device on a pseudo-terminal and on loopback, and "
                       "point the window at it.")};

    // The link options both front ends take (app/LinkOptionTable.h), each with its row.
    std::vector<std::pair<const LinkOptionRow*, QCommandLineOption>> link = LinkRows();

    // The help lists the options in this order: help, version and serial port, then the link rows
    // in table order, then the rest.
    void AddTo(QCommandLineParser& parser) const {
        for (const QCommandLineOption* option : {&help, &version, &serialPort})
            parser.addOption(*option);
        for (const auto& [row, option] : link)
            parser.addOption(option);
        for (const QCommandLineOption* option :
             {&deviceCodePage, &history, &noHistory, &language, &demo})
            parser.addOption(*option);
    }

  private:
    static std::vector<std::pair<const LinkOptionRow*, QCommandLineOption>> LinkRows() {
        std::vector<std::pair<const LinkOptionRow*, QCommandLineOption>> options;
        // Each option keeps a pointer to its row so that TakeValues can call that row's take
        // function.
        for (const LinkOptionRow& row : LinkOptionRows()) {
            QString help = Q(row.help);
            // A row with an empty shown default gets no "(default ...)" suffix.
            if (!row.shownDefault.empty())
                help += QStringLiteral(" (default %1)").arg(Q(row.shownDefault));
            options.emplace_back(&row, QCommandLineOption(Q(row.name), help, Q(row.valueName)));
        }
        return options;
    }
};

// The parser's help with the program's name in its first line (with no application object the
// parser does not know the name).
std::string HelpText(const QCommandLineParser& parser) {
    // The parser's own first line is dropped and replaced, giving for example "Usage: tunewise
    // [options]" followed by the rest of its text.
    const QString text = parser.helpText();
    return std::string("Usage: ") + kProgram + " [options]\n" +
           text.mid(text.indexOf(QLatin1Char('\n')) + 1).toStdString();
}

// Runs `take` on every value given for `option` (a bad value is an error even when a later one
// would replace it). `take` keeps a good value and returns nothing, or returns what the option
// takes; the result is then the error.
template <typename Take>
std::optional<std::string> ForEachValue(const QCommandLineParser& parser,
                                        const QCommandLineOption& option, Take take) {
    // The option's last name, so errors name "--device-codepage" rather than a short form.
    const std::string name = "--" + option.names().constLast().toStdString();
    for (const QString& value : parser.values(option)) {
        const std::string text = value.toStdString();
        if (auto wanted = take(text))
            return "'" + name + "' takes " + *wanted + ", not '" + text + "'.";
    }
    return std::nullopt;
}

// Fills `options` from a parse without errors; returns the first bad value's error, or nothing.
std::optional<std::string> TakeValues(const QCommandLineParser& parser, const Options& known,
                                      WindowOptions& options) {
    // Only the first stray argument is named.
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return "Unexpected argument '" + stray.constFirst().toStdString() + "'.";

    // Every --serial-port value is appended in the order given; none is refused.
    if (auto error = ForEachValue(parser, known.serialPort,
                                  [&](const std::string& text) -> std::optional<std::string> {
                                      options.link.extraSerialPorts.push_back(text);
                                      return std::nullopt;
                                  }))
        return error;
    // A bad value is refused even when a later one would replace it.
    for (const auto& [row, option] : known.link) {
        for (const QString& value : parser.values(option)) {
            // A row's refusal is turned into the message by LinkOptionRefusal, which gets both the
            // row and the refusal.
            if (auto refusal = row->take(value.toStdString(), options.link))
                return LinkOptionRefusal(*row, *refusal);
        }
    }
    if (auto error = ForEachValue(parser, known.deviceCodePage,
                                  [&](const std::string& text) -> std::optional<std::string> {
                                      // Only single-byte code pages are accepted; when the option
                                      // is given more than once, the last value wins.
                                      if (!DeviceText::IsSingleByteCodePage(text))
                                          return std::string(texts::kDeviceCodePageWanted);
                                      options.deviceCodePage = text;
                                      return std::nullopt;
                                  }))
        return error;
    if (auto error = ForEachValue(
            parser, known.language, [&](const std::string& text) -> std::optional<std::string> {
                const QStringList languages = AvailableLanguages();
                // The code must match a listed one exactly.
                if (!languages.contains(QString::fromStdString(text)))
                    return "one of " + languages.join(QStringLiteral(", ")).toStdString();
                options.language = text;
                return std::nullopt;
            }))
        return error;
    options.demo = parser.isSet(known.demo);
    options.noHistory = parser.isSet(known.noHistory);
    if (parser.isSet(known.history)) {
        // Both switches together are refused, whichever order they came in.
        if (options.noHistory)
            return std::string("'--history' and '--no-history' exclude each other.");
        // The parser's value is the last one given when --history repeats.
        options.historyDirectory = parser.value(known.history).toStdString();
        // An explicitly empty value, as in "--history=", is refused.
        if (options.historyDirectory.empty())
            return std::string("'--history' takes a folder, not ''.");
    }
    return std::nullopt;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Find, configure and update serial-to-Ethernet device servers."));
    const Options known;
    known.AddTo(parser);
    // The parse result is kept for later, so a line with --help or --version and a bad option
    // still gets help or the version.
    const bool parsed = parser.parse(arguments);

    WindowCommandLine result;
    if (parser.isSet(known.help)) {
        result.action = WindowCommandLine::Action::Help;
        result.text = HelpText(parser);
        return result;
    }
    if (parser.isSet(known.version)) {
        result.action = WindowCommandLine::Action::Version;
        result.text = std::string(kProgram) + " " + std::string(settings::kToolVersion) + "\n";
        return result;
    }
    if (!parsed) {
        result.action = WindowCommandLine::Action::UsageError;
        result.text = parser.errorText().toStdString();
        return result;
    }
    // Set before TakeValues so that a line without --device-codepage keeps the default.
    result.options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    if (auto error = TakeValues(parser, known, result.options)) {
        result.action = WindowCommandLine::Action::UsageError;
        result.text = *error;
        // On an error the options are reset, so a usage error never carries half-filled options.
        result.options = {};
    }
    return result;
}

int AnswerWithoutWindow(const WindowCommandLine& commandLine) {
    switch (commandLine.action) {
        case WindowCommandLine::Action::Help:
        case WindowCommandLine::Action::Version:
            std::cout << commandLine.text << std::flush;
            // Exit status 1 when writing to standard output failed.
            return std::cout ? 0 : 1;
        case WindowCommandLine::Action::UsageError:
            std::cerr << kProgram << ": " << commandLine.text << "\n"
                      << "Try '" << kProgram << " --help' for the options.\n";
            // Usage errors exit with status 2, after the error and a pointer to --help on standard
            // error.
            return 2;
        case WindowCommandLine::Action::Run:
            break;
    }
    // Run prints nothing and gives 0.
    return 0;
}

QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    // Every argument is decoded from the local 8-bit encoding, the program's name included, since
    // the parser expects it first.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace tunewise::ui
