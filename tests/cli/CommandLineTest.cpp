// The command line as operators and scripts meet it: help and version, usage errors that
// name themselves, JSON errors, diff, and device texts that never reach a terminal raw.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimSerialPort.h"

namespace tunewise {
namespace {

using clitest::CliRun;

// Fixture for command-line tests that need no fleet. FixtureWith writes edited copies of a
// checked-in export into the test's folder.
class CommandLine : public clitest::CliTestFolder {
  protected:
    // The checked-in export, copied with `from` replaced by `to` (once).
    std::string FixtureWith(const std::string& name, const std::string& from,
                            const std::string& to) {
        // An empty `from` copies the export unchanged. Otherwise only the first occurrence is
        // replaced, and a `from` that is missing fails the test.
        std::string text =
            clitest::Slurp(std::filesystem::path(TUNEWISE_TEST_DATA) / "export-a2704.xml");
        if (!from.empty()) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        const auto path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }
};

// Every form of help must exit 0 with its text on standard output and nothing on standard error.
// Each case names one word its help must contain. The last case shows that help still works after
// a --serial option.
TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    const struct {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"--help"}, "diff"},  // the command list
        {{"-h"}, "--discovery-address"},
        {{"show", "--help"}, "show"},
        {{"set", "--help"}, "KEY=VALUE"},
        {{"search", "--help"}, "--seconds"},
        {{"diff", "--help"}, "device"},
        {{"firmware", "--help"}, "--image"},
        {{"--serial", "/dev/null", "import", "--help"}, "--dry-run"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // The version is two or three dot-separated numbers followed by a single newline.
    const CliRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("[0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
        << version.out;
}

// Every usage error must exit 2, name the offending option, value or command on standard error,
// and print nothing on standard output. Examples are a port of 70000, an address octet of 300,
// --seconds 0 or nan, and no command at all.
TEST_F(CommandLine, BadOptionsAndValuesNameThemselves) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--tcp-port", "70000", "--ip", "127.0.0.1", "show"}, "--tcp-port"},
        {{"--tcp-port", "x", "--ip", "127.0.0.1", "show"}, "--tcp-port"},
        {{"--ip", "10.0.0.300", "show"}, "--ip"},
        {{"--discovery-address", "somewhere", "search"}, "--discovery-address"},
        // An empty transcript path would silently mean no transcript.
        {{"--log", "", "--ip", "127.0.0.1", "show"}, "--log: the file name is empty"},
        {{"--bogus", "show"}, "--bogus"},
        {{"frobnicate"}, "frobnicate"},
        {{"search", "--seconds", "0"}, "--seconds"},
        // A device holds one byte per character.
        {{"--device-codepage", "UTF-16", "--ip", "127.0.0.1", "show"}, "single bytes"},
        {{"--device-codepage", "UTF-32", "--ip", "127.0.0.1", "show"}, "single bytes"},
        {{"search", "--seconds", "nan"}, "--seconds"},
        {{}, "give a command"},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Under --json a failure still writes one JSON document to standard output, and the plain message
// goes to standard error as well. A serial port that does not exist is a runtime failure (status
// 1); --tcp-port 0 is a usage error (status 2).
TEST_F(CommandLine, FailuresUnderJsonAlsoGoToStandardOutput) {
    CliRun run = Run({"--json", "--serial", (folder_ / "no-such-port").string(), "show"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        run.out.starts_with("{\"format\": 1, \"error\": \"Error! Serial port does not exist.\\n"))
        << run.out;
    EXPECT_NE(run.err.find("Error! Serial port does not exist."), std::string::npos) << run.err;

    run = Run({"--json", "--tcp-port", "0", "show"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.starts_with("{\"format\": 1, \"error\": ")) << run.out;
}

// Each usage error under --json is exactly one line of output. Its "error" value begins with the
// message as JSON escapes it, with quotes as \" and line breaks as \n, so several problems share
// that one line.
TEST_F(CommandLine, UsageErrorsUnderJsonCarryTheirMessage) {
    const std::string file = FixtureWith("a.xml", "", "");
    const std::string targets = (folder_ / "t.csv").string();
    std::ofstream(targets) << "address\n127.0.0.1\n";
    const struct {
        std::vector<std::string> args;
        const char* message;  // as JSON writes it
    } cases[] = {
        {{"--ip", "127.0.0.1", "set", "ethport[1]=70000"},
         "set: ethport[1]: \\\"70000\\\" is out of range; allowed: 1-65000"},
        {{"--ip", "127.0.0.1", "set", "bogus=1", "ip=x"},
         "set: bogus: no such field (`show` lists them)\\nset: ip: "},
        {{"--ip", "127.0.0.1", "firmware", "--image", "0"},
         "firmware is downloaded over --serial PORT only"},
        {{"--ip", "127.0.0.1", "apply", file, "--targets", targets},
         "apply takes its devices from --targets, not from --serial or --ip"},
        {{"--ip", "127.0.0.1", "diff", "device", "device"},
         "diff: compare the device with a file, or two files"},
        {{"show"}, "give exactly one of --serial PORT or --ip ADDRESS"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << c.message << run.err;
        EXPECT_TRUE(run.out.starts_with(std::string("{\"format\": 1, \"error\": \"") + c.message))
            << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

// diff exits 0 with no output for equal files and 1 with one line per changed key otherwise. A
// file that cannot be read exits 2.
TEST_F(CommandLine, DiffOfFiles) {
    const std::string a = FixtureWith("a.xml", "", "");
    const std::string b = FixtureWith("b.xml", "ethport=\"5002\"", "ethport=\"6002\"");
    const std::string c = FixtureWith("c.xml", "telnetpw=\"s3cret\"", "telnetpw=\"0ther\"");

    CliRun run = Run({"diff", a, a});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    run = Run({"diff", a, b});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ethport[2]: 5002 -> 6002\n");

    // With the files swapped, old and new swap too.
    run = Run({"--json", "diff", b, a});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "{\"format\": 1, \"equal\": false, \"changes\": [{\"key\": \"ethport[2]\", \"old\": "
              "\"6002\", \"new\": \"5002\"}]}\n");

    // A password field only reports that it differs, never its values.
    run = Run({"diff", a, c});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "telnetpw: changed\n") << "a password is never printed";

    // Two models of the catalogue: they differ in the model, and nothing else is compared.
    const std::string other =
        FixtureWith("other.xml", "name=\"QVL-VKT-A2704\"", "name=\"QVL-TD-318\"");
    run = Run({"diff", a, other});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "model: QVL-VKT-A2704 -> QVL-TD-318\n");
    // The different-models notice goes to standard error, and the single model line goes to
    // standard output.
    EXPECT_NE(run.err.find("different models"), std::string::npos) << run.err;
    run = Run({"--json", "diff", other, a});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "{\"format\": 1, \"equal\": false, \"changes\": [{\"key\": \"model\", \"old\": "
              "\"QVL-TD-318\", "
              "\"new\": \"QVL-VKT-A2704\"}]}\n");

    run = Run({"diff", a, (folder_ / "missing.xml").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("No Quorvel Product"), std::string::npos) << run.err;
    // Comparing device with device is a usage error, even with an address given.
    EXPECT_EQ(Run({"diff", "device", "device", "--ip", "127.0.0.1"}).status, 2);
}

// Exports a simulated device over a serial port and diffs the device against that export: first
// equal, then one changed byte gives one changed field. The device's value is shown as the old
// one, the file's as the new.
TEST_F(CommandLine, DiffOfTheDeviceAndItsExport) {
    sim::SimDevice device;
    sim::SimSerialPort port(device);
    ASSERT_TRUE(port.Start()) << port.Error();
    const std::string file = (folder_ / "saved.xml").string();
    ASSERT_EQ(Run({"--serial", port.Path(), "export", file}).status, 0);
    CliRun run = Run({"--serial", port.Path(), "diff", "device", file});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    // The change is made behind the program's back by storing an image straight into the simulated
    // device, which the running port keeps serving.
    ConfigImage image = device.Image();
    image[216 + 8] = 0x99;  // gate 0's port, low byte: 4001 (0x0FA1) becomes 0x0F99 = 3993
    device.StoreImage(image);
    run = Run({"--serial", port.Path(), "diff", "device", file});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ethport[0]: 3993 -> 4001\n");
}

// A description holding the control characters ESC and BEL is written raw into the device's image.
// show, show --json, search and search --csv must all print it escaped, and no raw ESC byte may
// reach the output.
TEST_F(CommandLine, DeviceTextsNeverReachTheTerminalRaw) {
    sim::SimDevice device;
    ConfigImage image = device.Image();
    const std::string hostile =
        "Hall\x1b]0;x\x07"
        "A";
    // Written at the image offset that show reads the description from, as the expectation below
    // shows, and ended with a 0 byte right after it.
    std::copy(hostile.begin(), hostile.end(), image.begin() + 42);
    image[42 + hostile.size()] = 0;
    device.StoreImage(image);
    sim::SimSerialPort port(device);
    ASSERT_TRUE(port.Start()) << port.Error();
    CliRun run = Run({"--serial", port.Path(), "show"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("description=Hall\\x1b]0;x\\x07A\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    run = Run({"--serial", port.Path(), "--json", "show"});
    EXPECT_NE(run.out.find("\"description\": \"Hall\\u001b]0;x\\u0007A\""), std::string::npos)
        << run.out;

    sim::SimDiscovery::Options options;
    options.devices = {{{127, 0, 0, 41}, sim::SimDiscovery::MakeBlock("QVL-TD-318", hostile)}};
    sim::SimDiscovery responder(options);
    ASSERT_EQ(responder.Start(), 0);
    const std::vector<std::string> search = {"--discovery-address",
                                             "127.255.255.255",
                                             "--discovery-port",
                                             std::to_string(responder.Port()),
                                             "search",
                                             "--seconds",
                                             "1"};
    run = Run(search);
    EXPECT_EQ(run.status, 0) << run.err;
    // search prints the address, model and description separated by tabs, each line ending in a
    // newline.
    EXPECT_EQ(run.out, "127.0.0.41\tQVL-TD-318\tHall\\x1b]0;x\\x07A\n");
    std::vector<std::string> csv = search;
    csv.push_back("--csv");
    run = Run(csv);
    // The CSV form repeats the address as the ip column and ends its lines in CRLF.
    EXPECT_EQ(run.out,
              "address,ip,model,description\r\n"
              "127.0.0.41,127.0.0.41,QVL-TD-318,Hall\\x1b]0;x\\x07A\r\n");
}

// Two probe destinations both reach the responder, so each device answers twice. Each device must
// still be listed once, both in the plain output and in the JSON array.
TEST_F(CommandLine, SearchListsADeviceThatAnswersTwoProbesOnce) {
    sim::SimDiscovery::Options options;
    options.devices = {{{127, 0, 0, 51}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "one")},
                       {{127, 0, 0, 52}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "two")}};
    sim::SimDiscovery responder(options);
    ASSERT_EQ(responder.Start(), 0);
    // Two destinations that both reach the responder: every device answers twice.
    const std::vector<std::string> search = {"--discovery-address",
                                             "127.255.255.255",
                                             "--discovery-address",
                                             "127.0.0.1",
                                             "--discovery-port",
                                             std::to_string(responder.Port()),
                                             "search",
                                             "--seconds",
                                             "1"};
    CliRun run = Run(search);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "127.0.0.51\tQVL-TD-318\tone\n127.0.0.52\tQVL-TD-318\ttwo\n");
    // Under --json: one document, the devices in an array.
    std::vector<std::string> json = search;
    json.insert(json.begin(), "--json");
    run = Run(json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"format\": 1, \"devices\": [{\"address\": \"127.0.0.51\", \"model\": "
              "\"QVL-TD-318\", \"description\": "
              "\"one\"}, {\"address\": \"127.0.0.52\", \"model\": \"QVL-TD-318\", "
              "\"description\": \"two\"}]}\n");
}

// With nobody answering, search still exits 0 with empty standard output. It says on standard
// error where the probes went: a /30 holds four addresses, of which two are hosts, and each host
// got one probe. A fractional --seconds is accepted.
TEST_F(CommandLine, SearchThatNobodyAnswersSaysWhereTheProbeWent) {
    // A loopback range with nobody listening on the port.
    const CliRun run = Run({"--discovery-address", "127.0.9.0/30", "--discovery-port", "9",
                            "search", "--seconds", "0.2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no device answered"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("127.0.9.0/30:9 (2 hosts): 2 sent"), std::string::npos) << run.err;
    const CliRun json = Run({"--json", "--discovery-address", "127.0.9.0/30", "--discovery-port",
                             "9", "search", "--seconds", "0.2"});
    EXPECT_EQ(json.status, 0) << json.err;
    // Under --json, no answer gives an empty devices array, and the notice stays off standard
    // output.
    EXPECT_EQ(json.out, "{\"format\": 1, \"devices\": []}\n");
    // Searching a /8 range is refused with status 2.
    EXPECT_EQ(Run({"--discovery-address", "10.0.0.0/8", "search"}).status, 2);
}

}  // namespace
}  // namespace tunewise
