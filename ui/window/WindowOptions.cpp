#include "ui/window/WindowOptions.h"

#include <QCommandLineParser>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>

#include "app/OperatorTexts.h"
#include "link/codec/DiscoveryAddress.h"
#include "model/DeviceText.h"
#include "model/ToolSettings.h"
#include "model/ToolVersion.h"

namespace tunewise::ui {

namespace {

constexpr const char* kProgram = "tunewise";

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Whether --discovery-address takes `text`: nothing when it does, else what the option takes.
// The one place to change when the link takes more forms of destination.
std::optional<std::string> DiscoveryAddressRefusal(const std::string& text) {
    if (const auto error = DiscoveryAddressError(text))
        return "an IPv4 address or a CIDR range up to /16 (" + *error + ")";
    return std::nullopt;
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
    QCommandLineOption tcpPort{
        QStringLiteral("tcp-port"),
        QStringLiteral("TCP port of the device's configuration session (default %1).")
            .arg(settings::kSessionTcpPort),
        QStringLiteral("N")};
    QCommandLineOption discoveryAddress{
        QStringLiteral("discovery-address"),
        QStringLiteral("Where the search probe goes; repeatable (default %1 plus each "
                       "interface's broadcast address).")
            .arg(Q(settings::kDiscoveryAddress)),
        QStringLiteral("A")};
    QCommandLineOption discoveryPort{
        QStringLiteral("discovery-port"),
        QStringLiteral("The probe's port (default %1).").arg(settings::kDiscoveryPort),
        QStringLiteral("N")};
    QCommandLineOption deviceCodePage{
        QStringLiteral("device-codepage"),
        QStringLiteral("Code page of the device's texts (default %1).")
            .arg(Q(settings::kDefaultDeviceCodePage)),
        QStringLiteral("NAME")};
    QCommandLineOption log{
        QStringLiteral("log"),
        QStringLiteral("Append a timestamped transcript of every exchange, password masked."),
        QStringLiteral("FILE")};
    QCommandLineOption demo{
        QStringLiteral("demo"),
        QStringLiteral("Also run a simulated device on a pseudo-terminal and on loopback, and "
                       "point the window at it.")};

    void AddTo(QCommandLineParser& parser) const {
        for (const QCommandLineOption* option :
             {&help, &version, &serialPort, &tcpPort, &discoveryAddress, &discoveryPort,
              &deviceCodePage, &log, &demo})
            parser.addOption(*option);
    }
};

// The parser's help with the program's name in its first line (with no application object the
// parser does not know the name).
std::string HelpText(const QCommandLineParser& parser) {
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
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return "Unexpected argument '" + stray.constFirst().toStdString() + "'.";

    auto port = [](std::uint16_t& into) {
        return [&into](const std::string& text) -> std::optional<std::string> {
            const auto value = ParsePort(text);
            if (!value)
                return "a port number 1-65535";
            into = *value;
            return std::nullopt;
        };
    };
    auto list = [](std::vector<std::string>& into, auto refusal) {
        return [&into, refusal](const std::string& text) -> std::optional<std::string> {
            if (auto wanted = refusal(text))
                return wanted;
            into.push_back(text);
            return std::nullopt;
        };
    };
    const auto anyPath = [](const std::string&) -> std::optional<std::string> {
        return std::nullopt;
    };

    LinkOptions& link = options.link;
    if (auto error = ForEachValue(parser, known.serialPort, list(link.extraSerialPorts, anyPath)))
        return error;
    if (auto error = ForEachValue(parser, known.tcpPort, port(link.tcpPort)))
        return error;
    if (auto error = ForEachValue(parser, known.discoveryAddress,
                                  list(link.discoveryAddresses, DiscoveryAddressRefusal)))
        return error;
    if (auto error = ForEachValue(parser, known.discoveryPort, port(link.discoveryPort)))
        return error;
    if (auto error = ForEachValue(parser, known.deviceCodePage,
                                  [&](const std::string& text) -> std::optional<std::string> {
                                      if (!DeviceText::IsSingleByteCodePage(text))
                                          return std::string(texts::kDeviceCodePageWanted);
                                      options.deviceCodePage = text;
                                      return std::nullopt;
                                  }))
        return error;
    if (auto error = ForEachValue(parser, known.log,
                                  [&](const std::string& text) -> std::optional<std::string> {
                                      // An empty path would mean "no transcript".
                                      if (text.empty())
                                          return "a file name";
                                      link.transcriptPath = text;
                                      return std::nullopt;
                                  }))
        return error;
    options.demo = parser.isSet(known.demo);
    return std::nullopt;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Find, configure and update serial-to-Ethernet device servers."));
    const Options known;
    known.AddTo(parser);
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
    result.options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    if (auto error = TakeValues(parser, known, result.options)) {
        result.action = WindowCommandLine::Action::UsageError;
        result.text = *error;
        result.options = {};
    }
    return result;
}

int AnswerWithoutWindow(const WindowCommandLine& commandLine) {
    switch (commandLine.action) {
        case WindowCommandLine::Action::Help:
        case WindowCommandLine::Action::Version:
            std::cout << commandLine.text << std::flush;
            return std::cout ? 0 : 1;
        case WindowCommandLine::Action::UsageError:
            std::cerr << kProgram << ": " << commandLine.text << "\n"
                      << "Try '" << kProgram << " --help' for the options.\n";
            return 2;
        case WindowCommandLine::Action::Run:
            break;
    }
    return 0;
}

QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace tunewise::ui
