// search, and a connection over --ip, run as the program against the simulated device
// started in this process (the program inherits the private network namespace).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "CliTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimTcpSession.h"
#include "tests/link/PrivateNetwork.h"

namespace {

using tunewise::sim::SimDevice;
using tunewise::sim::SimDiscovery;
using tunewise::sim::SimTcpSession;

using tunewise::clitest::CliRun;
using tunewise::clitest::Slurp;

// Adds only a helper that writes a password file to the base fixture.
class EthernetCli : public tunewise::clitest::CliTestFolder {
  protected:
    // Writes to the same path each call, replacing the previous password.
    std::string PasswordFile(const std::string& password) {
        const auto path = folder_ / "password";
        std::ofstream(path) << password << "\n";
        return path.string();
    }
};

TEST_F(EthernetCli, SearchListsEveryAnswer) {
    SimDiscovery::Options options;
    options.devices = {
        {{127, 0, 0, 31}, SimDiscovery::MakeBlock("QVL-VKT-A2704", "Hall \"A\" line")},
        {{127, 0, 0, 32},
         SimDiscovery::MakeBlock("QVL-TD-318", "0123456789abcdefghijklmnopqrstuvwxyz")},
    };
    // Start returns 0 on success; the responder answers both devices from its one port.
    SimDiscovery responder(options);
    ASSERT_EQ(responder.Start(), 0);
    const std::string port = std::to_string(responder.Port());

    // The discovery address and port point search at the responder; --seconds 1 limits how long it
    // gathers answers.
    CliRun run = Run({"--discovery-address", "127.255.255.255", "--discovery-port", port, "search",
                      "--seconds", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("127.0.0.31\tQVL-VKT-A2704\tHall \"A\" line\n"), std::string::npos)
        << run.out;
    // The 36-character description appears cut to its first 30 characters.
    EXPECT_NE(run.out.find("127.0.0.32\tQVL-TD-318\t0123456789abcdefghijklmnopqrst\n"),
              std::string::npos)
        << run.out;

    // With --json each answer is one object, and quotes inside the description are escaped.
    run = Run({"--discovery-address", "127.255.255.255", "--discovery-port", port, "--json",
               "search", "--seconds", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.out.find(
            R"({"address": "127.0.0.31", "model": "QVL-VKT-A2704", "description": "Hall \"A\" line"})"),
        std::string::npos)
        << run.out;
}

TEST_F(EthernetCli, SearchThatReachesNobodySaysWhy) {
    // Usage errors send nothing.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"search", "--seconds"}, {"search", "--seconds", "0"}, {"search", "extra"}}) {
        // Status 2 marks a usage error: a missing or zero --seconds, or an extra argument.
        EXPECT_EQ(Run(args).status, 2);
    }

    // The default destinations: only where loopback is the only interface, and there the
    // limited broadcast has no route.
    if (!tunewise::InPrivateNetwork())
        GTEST_SKIP() << tunewise::kNeedsPrivateNetwork;
    const CliRun run = Run({"search", "--seconds", "0.2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("255.255.255.255"), std::string::npos) << run.err;
}

// A device with default state behind a session on a free loopback port.
TEST_F(EthernetCli, ConnectOverTcp) {
    SimDevice device;
    SimTcpSession session(device);
    ASSERT_EQ(session.Start("127.0.0.1", 0), 0);
    const std::string port = std::to_string(session.Port());
    const auto file = (folder_ / "device.xml").string();

    // The correct password: export writes a file that holds the device's description.
    CliRun run = Run({"--ip", "127.0.0.1", "--tcp-port", port, "--password-file",
                      PasswordFile("9417"), "export", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Slurp(file).find("Simulated device"), std::string::npos);

    // The password comes from TUNEWISE_PASSWORD in the environment; a wrong one fails with status
    // 1.
    run = Run({"--ip", "127.0.0.1", "--tcp-port", port, "export", file}, "TUNEWISE_PASSWORD=1234");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Password Error"), std::string::npos) << run.err;

    // No password to be had: the login is cancelled.
    run = Run({"--ip", "127.0.0.1", "--tcp-port", port, "export", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Login Failed"), std::string::npos) << "[" << run.err << "]";
}

}  // namespace
