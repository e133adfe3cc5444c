// The window's command line: the parser on tables of argument lists, and the built program run
// for help, version and usage errors, with and without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "model/ToolVersion.h"
#include "ui/window/WindowOptions.h"

namespace {

using tunewise::ui::ParseWindowCommandLine;
using tunewise::ui::WindowCommandLine;
using Action = WindowCommandLine::Action;

WindowCommandLine Parse(const std::vector<std::string>& args) {
    QStringList arguments{QStringLiteral("tunewise")};
    for (const std::string& arg : args)
        arguments.append(QString::fromStdString(arg));
    return ParseWindowCommandLine(arguments);
}

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + ("'" + arg + "'");
    return line;
}

// What a window started with good arguments is given. The defaults are written out here again
// (TCP 23, probe port 55000, code page CP1252) so that a changed default shows.
struct Expected {
    std::vector<std::string> serialPorts;
    std::uint16_t tcpPort = 23;
    std::vector<std::string> discoveryAddresses;
    std::uint16_t discoveryPort = 55000;
    std::string codePage = "CP1252";
    std::string transcript;
    bool demo = false;
};

TEST(WindowCommandLine, GoodArgumentListsFillTheOptions) {
    struct Case {
        std::vector<std::string> args;
        void (*differs)(Expected&);  // how the options differ from the defaults
    };
    const Case cases[] = {
        {{}, [](Expected&) {}},
        {{"--serial-port", "/dev/pts/7", "--tcp-port", "2323", "--discovery-address", "10.0.0.255",
          "--discovery-port", "55001", "--device-codepage", "CP1251", "--log", "/tmp/session.log",
          "--demo"},
         [](Expected& e) {
             e = {{"/dev/pts/7"}, 2323, {"10.0.0.255"}, 55001, "CP1251", "/tmp/session.log", true};
         }},
        // The repeatable options keep every value, in order, in either spelling.
        {{"--serial-port", "/dev/pts/3", "--serial-port=/tmp/sim-link", "--discovery-address",
          "127.255.255.255", "--discovery-address=192.168.7.255", "--discovery-address",
          "127.0.0.1"},
         [](Expected& e) {
             e.serialPorts = {"/dev/pts/3", "/tmp/sim-link"};
             e.discoveryAddresses = {"127.255.255.255", "192.168.7.255", "127.0.0.1"};
         }},
        {{"--discovery-address", "10.0.0.0/24", "--discovery-address", "172.16.0.0/16"},
         [](Expected& e) {
             e.discoveryAddresses = {"10.0.0.0/24", "172.16.0.0/16"};
         }},
        // --log sets the transcript alone; a path with spaces stays whole.
        {{"--log", "my logs/tunewise session.txt"},
         [](Expected& e) { e.transcript = "my logs/tunewise session.txt"; }},
        {{"--log=relative.log", "--demo"},
         [](Expected& e) {
             e.transcript = "relative.log";
             e.demo = true;
         }},
        {{"--demo"}, [](Expected& e) { e.demo = true; }},
        // The ends of the port range are taken; of a single-valued option given twice, the last.
        {{"--tcp-port", "1", "--discovery-port", "65535"},
         [](Expected& e) {
             e.tcpPort = 1;
             e.discoveryPort = 65535;
         }},
        {{"--tcp-port", "2001", "--tcp-port=4001"}, [](Expected& e) { e.tcpPort = 4001; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        Expected expected;
        c.differs(expected);
        const WindowCommandLine result = Parse(c.args);
        ASSERT_EQ(result.action, Action::Run) << result.text;
        const auto& link = result.options.link;
        EXPECT_EQ(link.extraSerialPorts, expected.serialPorts);
        EXPECT_EQ(link.tcpPort, expected.tcpPort);
        EXPECT_EQ(link.discoveryAddresses, expected.discoveryAddresses);
        EXPECT_EQ(link.discoveryPort, expected.discoveryPort);
        EXPECT_EQ(result.options.deviceCodePage, expected.codePage);
        EXPECT_EQ(link.transcriptPath, expected.transcript);
        EXPECT_EQ(result.options.demo, expected.demo);
    }
}

TEST(WindowCommandLine, BadOptionsAndValuesAreUsageErrorsThatNameThem) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // what the error text must hold
    };
    const Case cases[] = {
        {{"--bogus"}, {"bogus"}},
        {{"-x"}, {"x"}},
        {{"--serial"}, {"serial"}},  // the command line tool's spelling is not the window's
        // Each link option's values are checked by its row (app/LinkOptionTable.h), and the
        // refusal is shown after the option's name.
        {{"--tcp-port", "0"}, {"--tcp-port: Value 0 not in range 1 to 65535"}},
        {{"--discovery-port=70000"}, {"--discovery-port: Value 70000 not in range 1 to 65535"}},
        {{"--discovery-address", "10.0.0.0/8"}, {"--discovery-address: ", "10.0.0.0/8", "/16"}},
        {{"--log", ""}, {"--log: the file name is empty"}},
        // One bad destination among good ones spoils the line.
        {{"--discovery-address", "127.255.255.255", "--discovery-address", "1.2.3"},
         {"--discovery-address: ", "1.2.3"}},
        // A bad value is refused even when a later one would replace it.
        {{"--tcp-port", "0", "--tcp-port", "23"}, {"--tcp-port: Value 0 "}},
        {{"--device-codepage", "NO-SUCH-PAGE-42"}, {"--device-codepage", "'NO-SUCH-PAGE-42'"}},
        {{"--tcp-port"}, {"tcp-port"}},  // no value
        {{"--log"}, {"log"}},
        {{"--demo=1"}, {"demo"}},
        {{"stray"}, {"'stray'"}},
        {{"--demo", "--", "--tcp-port"}, {"'--tcp-port'"}},
        {{"--history", "/tmp/h", "--no-history"}, {"'--history'", "'--no-history'"}},
        {{"--history", ""}, {"'--history'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const WindowCommandLine result = Parse(c.args);
        ASSERT_EQ(result.action, Action::UsageError);
        for (const std::string& part : c.named)
            EXPECT_NE(result.text.find(part), std::string::npos) << result.text;
    }
}

TEST(WindowCommandLine, HelpAndVersionWinOverTheRestOfTheLine) {
    struct Case {
        std::vector<std::string> args;
        Action action;
    };
    const Case cases[] = {
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--demo", "--tcp-port", "4001", "-h"}, Action::Help},
        {{"--bogus", "--help"}, Action::Help},
        {{"--tcp-port", "0", "--help"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--discovery-address", "nowhere", "--version"}, Action::Version},
        {{"--version", "--help"}, Action::Help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        EXPECT_EQ(Parse(c.args).action, c.action);
    }
}

TEST(WindowCommandLine, TheHistorysFolderOrNone) {
    WindowCommandLine history = Parse({"--history", "/tmp/h"});
    ASSERT_EQ(history.action, Action::Run) << history.text;
    EXPECT_EQ(history.options.historyDirectory, "/tmp/h");
    EXPECT_FALSE(history.options.noHistory);
    history = Parse({"--no-history"});
    ASSERT_EQ(history.action, Action::Run) << history.text;
    EXPECT_TRUE(history.options.noHistory);
    EXPECT_EQ(history.options.historyDirectory, "");
}

TEST(WindowCommandLine, HelpListsEveryOptionAndVersionIsTheToolsVersion) {
    const std::string help = Parse({"--help"}).text;
    EXPECT_TRUE(help.starts_with("Usage: tunewise [options]\n")) << help;
    for (const char* option :
         {"-h, --help", "--version", "--serial-port <PATH>", "--tcp-port <N>",
          "--discovery-address <ADDRESS>", "--discovery-port <N>", "--device-codepage <NAME>",
          "--log <FILE>", "--demo", "--history <DIR>", "--no-history"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;
    // The defaults the help names are the real ones, wherever the parser breaks its lines.
    const std::string words = QString::fromStdString(help).simplified().toStdString();
    for (const char* text :
         {"(default 23)", "(default 55000)", "(default CP1252)", "255.255.255.255"})
        EXPECT_NE(words.find(text), std::string::npos) << text << " missing from\n" << help;
    // Only options the window takes: none of Qt's own.
    EXPECT_EQ(help.find("help-all"), std::string::npos) << help;

    const std::string version = Parse({"--version"}).text;
    EXPECT_EQ(version, "tunewise " + std::string(tunewise::settings::kToolVersion) + "\n");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tunewise \\d+(\\.\\d+)+\\n$"))
                    .match(QString::fromStdString(version))
                    .hasMatch())
        << version;
}

// The built program, run as a process.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun RunWindowProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TUNEWISE_WINDOW), arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(30000)) {
        // A window opened where none should: end it so the test fails rather than hangs.
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    // A Windows console program ends its lines with CR LF.
    std::erase(run.out, '\r');
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// Offscreen, as the other window tests run; and with no display and no platform named at all,
// as on a headless box, where creating the application object would fail.
std::vector<std::pair<const char*, QProcessEnvironment>> Environments() {
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        headless.remove(QString::fromLatin1(name));
    return {{"offscreen", offscreen}, {"no display", headless}};
}

TEST(WindowProgram, HelpAndVersionPrintOnStandardOutputAndExitZeroWithoutADisplay) {
    const std::string version = "tunewise " + std::string(tunewise::settings::kToolVersion) + "\n";
    for (const auto& [name, environment] : Environments()) {
        SCOPED_TRACE(name);
        const ProgramRun help = RunWindowProgram({QStringLiteral("--help")}, environment);
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_TRUE(help.out.starts_with("Usage: tunewise [options]\n")) << help.out;
        EXPECT_NE(help.out.find("--log <FILE>"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");

        const ProgramRun shortHelp = RunWindowProgram({QStringLiteral("-h")}, environment);
        EXPECT_EQ(shortHelp.status, 0) << shortHelp.err;
        EXPECT_EQ(shortHelp.out, help.out);

        const ProgramRun versionRun = RunWindowProgram({QStringLiteral("--version")}, environment);
        EXPECT_EQ(versionRun.status, 0) << versionRun.err;
        EXPECT_EQ(versionRun.out, version);
        EXPECT_EQ(versionRun.err, "");
    }
}

TEST(WindowProgram, BadOptionOrValueNamesItselfOnStandardErrorAndExitsTwo) {
    struct Case {
        QStringList args;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, {"bogus"}},
        {{QStringLiteral("--tcp-port"), QStringLiteral("70000")}, {"--tcp-port", "70000"}},
        {{QStringLiteral("--discovery-address"), QStringLiteral("10.0.0")},
         {"--discovery-address", "10.0.0"}},
    };
    for (const auto& [name, environment] : Environments()) {
        SCOPED_TRACE(name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
            const ProgramRun run = RunWindowProgram(c.args, environment);
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with("tunewise: ")) << run.err;
            for (const std::string& part : c.named)
                EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        }
    }
}

}  // namespace
