/*
 * Drives CommTools over a serial line against the simulated device, reached through a
 * pseudo-terminal that SerialRig sets up. The happy path checks every byte the device receives for
 * connect, load, save and disconnect. Parameterised suites cover connect faults, the company,
 * model and firmware checks, and save faults. Further tests cover a line that goes away, the pause
 * between the two halves of each saved frame, calls made before InitSerial, and ports that cannot
 * be opened. Each test builds its own rig, and its host records messages, posts and pauses for the
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SerialTestSupport.h"
#include "link/codec/BufferQueue.h"
#include "link/os/COMPort.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::ConnectBytes;
using test::SerialRig;
using test::operator+;

// This is the one message for a device that never answers the sync bytes.
const std::string kNoResponse =
    "No response from the device.\n\n  ** Check Point\n  -Check the power input\n"
    "  -Check the communication terminal\n  -Connect after the restart of device.";
// After every handshake failure this line follows the failure's own message.
const std::string kRestart = "Connect after the restart of device.";

// Three edits made through a fresh record give an image that differs from the device's (checked
// below). The edits are fixed, so Edited(before) can be compared with what the device keeps after
// a save.
ConfigImage Edited(ConfigImage image) {
    ProductDataStruct record;
    record.SetConfigImage(image);
    record.SetEthPort(1, 5001);
    record.SetDescription("Edited over serial");
    record.SetBps(3, 115200);
    return record.GetConfigImage();
}

TEST(SerialProtocol, ConnectLoadAndSaveLeaveTheDeviceWithExactlyTheEditedImage) {
    SerialRig rig;
    ASSERT_EQ(rig.Connect(), SerialConnectResult::Connected);
    EXPECT_TRUE(rig.host.Messages().empty());
    EXPECT_EQ(rig.record.GetProductInfo(), rig.device.ProductInfo());
    EXPECT_EQ(rig.record.GetConfigImage(), rig.device.Image());
    // Connect posts 8 progress steps. The second load brings the count to 15 below, 7 more,
    // matching the seven 'O's it sends.
    EXPECT_EQ(rig.host.CountPosts(WM_PROGRESS_STEP), 8);
    EXPECT_EQ(rig.host.Posts().back(), WM_CONFIG_LOADED);
    EXPECT_EQ(rig.host.CountPosts(WM_LINK_FAILED), 0);
    // Two sync bytes, the follow-up, the requests and one 'O' per frame, nothing else.
    ASSERT_TRUE(rig.simPort->WaitForReceived(ConnectBytes().size(), 5s));
    EXPECT_EQ(rig.simPort->Received(), ConnectBytes());

    // A second load on the open connection.
    ASSERT_EQ(rig.comm.SerialLoadConfig(), TransferResult::Done);
    EXPECT_EQ(rig.host.CountPosts(WM_PROGRESS_STEP), 15);
    // The last 'O' may still be on its way to the device when the load returns.
    const auto afterLoad = ConnectBytes() + Bytes("load\n") + Bytes("OOOOOOO");
    ASSERT_TRUE(rig.simPort->WaitForReceived(afterLoad.size(), 5s));
    EXPECT_EQ(rig.simPort->Received(), afterLoad);

    const ConfigImage before = rig.device.Image();
    const ConfigImage edited = Edited(before);
    ASSERT_NE(edited, before);
    rig.record.SetConfigImage(edited);
    const auto sentBefore = afterLoad.size();
    ASSERT_EQ(rig.comm.SerialSaveConfig(), TransferResult::Done);
    EXPECT_EQ(rig.device.Image(), edited);
    EXPECT_EQ(rig.device.SaveCount(), 1);
    EXPECT_EQ(rig.host.CountPosts(WM_PROGRESS_STEP), 15) << "a save posts no progress";

    // "save\n", then six full frames 0..5 and the last one, 0x8006, with 88 bytes and padding.
    const auto received = rig.simPort->Received();
    std::vector<std::uint8_t> save(received.begin() + static_cast<long>(sentBefore),
                                   received.end());
    // "save\n" takes 5 bytes, and each frame takes 132: a 2-byte sequence, 128 image bytes and 2
    // more bytes at 130..131, which are not compared here. So 5 + 7 × 132 = 929.
    ASSERT_EQ(save.size(), 5 + 7 * 132u);
    EXPECT_EQ(std::vector<std::uint8_t>(save.begin(), save.begin() + 5), Bytes("save\n"));
    for (int k = 0; k < 7; ++k) {
        const std::uint8_t* frame = save.data() + 5 + 132 * k;
        // The sequence comes low byte first, so the last frame shows 0x8006: the 0x8000 bit marks
        // it as the last.
        const int seq = frame[0] | frame[1] << 8;
        EXPECT_EQ(seq, k == 6 ? 0x8006 : k);
        const std::size_t take = k == 6 ? 88 : 128;
        EXPECT_EQ(std::memcmp(frame + 2, edited.data() + 128 * k, take), 0) << "frame " << k;
        // For frames 0..5, take is 128 and this range is empty. For frame 6 it covers bytes
        // 90..129, which must all be 0xFF.
        EXPECT_TRUE(std::all_of(frame + 2 + take, frame + 130, [](auto b) { return b == 0xFF; }));
    }

    rig.comm.SerialDisconnect();
    EXPECT_FALSE(rig.comm.SerialIsOpen());
    // Disconnect closes the port and then the device has "exit\r", 5 more bytes.
    ASSERT_TRUE(rig.simPort->WaitForReceived(received.size() + 5, 5s));
    EXPECT_EQ(rig.simPort->Received(), received + Bytes("exit\r"));
}

// The tool sends 30 sync bytes of 0xAA with a 100 ms pause after each, so 30 × 100 = 3000 ms of
// pauses, then gives up.
TEST(SerialProtocol, SilentDeviceGetsExactlyThirtySyncBytes) {
    sim::SerialFaults faults;
    faults.silent = true;
    SerialRig rig(faults);
    rig.host.SetRealPauses(false);  // nothing will come: only the count of pauses matters
    // Each write first drops what the line has not sent yet; on a pseudo-terminal that is what
    // the device has not read yet. A real pause gives the device the time; here each pause
    // waits until the device has read the sync bytes so far.
    std::size_t written = 0;
    // After the nth pause the hook waits until the device has read n bytes. Without that wait, the
    // next write could drop a byte still unread, and fewer than 30 would arrive.
    rig.host.SetPauseHook([&] { rig.simPort->WaitForReceived(++written, 5s); });
    EXPECT_EQ(rig.Connect(), SerialConnectResult::NoResponse);
    EXPECT_EQ(rig.host.Messages(), std::vector<std::string>{kNoResponse});
    EXPECT_EQ(rig.host.PausedMilliseconds(), 30 * 100);
    EXPECT_EQ(rig.host.Posts(), std::vector<LinkMessage>{WM_LINK_FAILED});
    EXPECT_TRUE(rig.comm.SerialIsOpen()) << "the caller closes the port";
    ASSERT_TRUE(rig.simPort->WaitForReceived(30, 5s));
    // Waiting for quiet makes sure no late 31st byte arrives after the comparison.
    EXPECT_TRUE(rig.simPort->WaitForQuiet(100ms, 5s));
    EXPECT_EQ(rig.simPort->Received(), std::vector<std::uint8_t>(30, 0xAA));
    EXPECT_EQ(rig.simPort->SyncBytes(), 30);
}

// Describes one connect fault: the faults the device is given, the messages the tool should show,
// whether the product information was stored before the failure, and how many frames the tool
// acknowledged.
struct ConnectFault {
    const char* name;
    sim::SerialFaults faults;
    bool skipPasses;  // the device says nothing more, so waiting for real proves nothing
    std::vector<std::string> messages;
    bool productInfoStored;
    int acks;  // 'O's the device receives
};

// A captureless lambda converts to this function pointer. Each case can then set a single fault in
// an otherwise default set.
sim::SerialFaults With(void (*set)(sim::SerialFaults&)) {
    sim::SerialFaults faults;
    set(faults);
    return faults;
}

// A case prints as its name, in the test list and in a failure, not as a dump of its bytes.
void PrintTo(const ConnectFault& c, std::ostream* out) {
    *out << c.name;
}

class SerialConnectFault : public ::testing::TestWithParam<ConnectFault> {};

// Each fault must end the connect as HandshakeFailed with exactly one WM_LINK_FAILED. The record's
// image must still equal a default record's, since it is only written at the end. The 'O' count is
// read once the line has gone quiet.
TEST_P(SerialConnectFault, EndsWithItsMessagesAndLeavesTheImageAlone) {
    const ConnectFault& c = GetParam();
    SerialRig rig(c.faults);
    rig.host.skipPasses = c.skipPasses;
    EXPECT_EQ(rig.Connect(), SerialConnectResult::HandshakeFailed);
    EXPECT_EQ(rig.host.Messages(), c.messages);
    EXPECT_EQ(rig.host.CountPosts(WM_LINK_FAILED), 1);
    EXPECT_EQ(rig.host.CountPosts(WM_CONFIG_LOADED), 0);
    EXPECT_EQ(rig.record.GetConfigImage(), ProductDataStruct().GetConfigImage())
        << "the image is written only at the end";
    EXPECT_EQ(rig.record.GetProductInfo() == rig.device.ProductInfo(), c.productInfoStored);
    EXPECT_TRUE(rig.simPort->WaitForQuiet(100ms, 5s));
    const auto received = rig.simPort->Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), 'O'), c.acks);
}

// The acknowledgement counts follow the frames accepted: one for the product information, then one
// per good config frame. ConfigCrc at frame 2 gives 1 + 2 = 3. In ConfigSeqLast, "(6/8007)" pairs
// the expected frame 6 with the faulty last frame's sequence, which keeps its 0x8000 bit. Forty
// unmarked frames are acknowledged only 32 times (33 'O's) before the size error.
INSTANTIATE_TEST_SUITE_P(
    Faults, SerialConnectFault,
    ::testing::Values(
        ConnectFault{"NoProductInfo",
                     With([](auto& f) { f.noProductInfo = true; }),
                     true,
                     {"Error! [Load product] receive timeout. (serial)", kRestart},
                     false,
                     0},
        ConnectFault{"ProductInfoSeq",
                     With([](auto& f) { f.productInfoSeq = 1; }),
                     false,
                     {"Error! [Load product] receive seq error.\n(0/1)", kRestart},
                     false,
                     0},
        ConnectFault{"ProductInfoCrc",
                     With([](auto& f) { f.productInfoBadCrc = true; }),
                     false,
                     {kRestart},
                     false,
                     0},
        ConnectFault{"NothingAfterProductInfo",
                     With([](auto& f) { f.quietAfterProductInfo = true; }),
                     false,
                     {kRestart},
                     true,
                     1},
        ConnectFault{"NoConfig",
                     With([](auto& f) { f.stallLoadFrame = 0; }),
                     true,
                     {"Error! [Load config] receive timeout.(serial)", kRestart},
                     true,
                     1},
        ConnectFault{"ConfigSeqFirst",
                     With([](auto& f) { f.badSeqFrame = 0; }),
                     false,
                     {"Error! [Load config] receive seq error.\n(0/1)", kRestart},
                     true,
                     1},
        ConnectFault{"ConfigSeqLast",
                     With([](auto& f) { f.badSeqFrame = 6; }),
                     false,
                     {"Error! [Load config] receive seq error.\n(6/8007)", kRestart},
                     true,
                     7},
        ConnectFault{
            "ConfigCrc", With([](auto& f) { f.badCrcFrame = 2; }), false, {kRestart}, true, 3},
        ConnectFault{"EightFrames",
                     With([](auto& f) { f.loadFrames = 8; }),
                     false,
                     {"Error! [Load config] receive frame size.", kRestart},
                     true,
                     9},
        ConnectFault{"ThirtyThreeUnmarkedFrames",
                     With([](auto& f) { f.loadFrames = 40; }),
                     false,
                     {"Error! [Load config] receive frame size.", kRestart},
                     true,
                     33},
        ConnectFault{"LineGoesDeadMidFrame",
                     With([](auto& f) { f.hangUpLoadFrame = 3; }),
                     false,
                     {"Error! [Load config] receive timeout.(serial)", kRestart},
                     true,
                     4}),
    [](const auto& info) { return std::string(info.param.name); });

// The product information is accepted although its sequence has the 0x8000 bit set.
TEST(SerialProtocol, LastFrameBitOfTheProductInformationIsIgnored) {
    sim::SerialFaults faults;
    faults.productInfoSeq = 0x8000;
    SerialRig rig(faults);
    EXPECT_EQ(rig.Connect(), SerialConnectResult::Connected);
    EXPECT_TRUE(rig.host.Messages().empty());
}

// One company, model and firmware combination with the connect result and message it should
// produce.
struct ProductCase {
    const char* company;
    const char* model;
    std::uint16_t ver;
    SerialConnectResult result;
    std::string message;  // empty: accepted
};

// The company and model as parts of a test name: letters and digits, '_' for anything else.
std::string NamePart(std::string_view text) {
    std::string part;
    for (const char c : text)
        part += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return part;
}

// "%04X" writes at least four hex digits. A uint16_t needs at most four, which with the NUL fits
// in 8 bytes. An example result is "Quorvel_QVL_TD_318_Ver010F".
std::string CaseName(const ProductCase& c) {
    char version[8];
    std::snprintf(version, sizeof version, "%04X", c.ver);
    return NamePart(c.company) + "_" + NamePart(c.model) + "_Ver" + version;
}

void PrintTo(const ProductCase& c, std::ostream* out) {
    *out << CaseName(c);
}

class SerialProductCheck : public ::testing::TestWithParam<ProductCase> {};

// The company is checked in the product information, and the firmware version in the config image
// at layout::kVer. On every refusal the port stays open.
TEST_P(SerialProductCheck, RefusesForeignProductsAndNewFirmware) {
    const ProductCase& c = GetParam();
    ProductInfoBlock info = sim::SimDevice::DefaultProductInfo(c.model);
    // Zeroing first means a company name shorter than the default leaves none of the default's
    // bytes behind. The memcpy copies no NUL of its own.
    std::fill_n(info.begin() + layout::kCompany, layout::kCompanyLen, 0);
    std::memcpy(info.data() + layout::kCompany, c.company, std::strlen(c.company));
    SerialRig rig({}, info);
    ProductDataStruct image;
    image.SetConfigImage(rig.device.Image());
    image.SetImageU16(layout::kVer, c.ver);
    rig.device.StoreImage(image.GetConfigImage());

    EXPECT_EQ(rig.Connect(), c.result);
    EXPECT_EQ(rig.host.Messages(),
              c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
    EXPECT_TRUE(rig.comm.SerialIsOpen());
}

const std::string kFirmware =
    "Not supported firmware version.\nPlease, using the updated program.\n\n" +
    std::string(settings::kMakerWebAddress);

// The company must match exactly: a trailing space or an extra letter is refused, and so is
// "QVL-TD", a model that is only a prefix. Version 0x010F is accepted and 0x0110 is refused.
INSTANTIATE_TEST_SUITE_P(
    Products, SerialProductCheck,
    ::testing::Values(
        ProductCase{"Quorvel", "QVL-VKT-A2704", 0x0105, SerialConnectResult::Connected, ""},
        ProductCase{"Quorvel", "QVL-TD-318", 0x010F, SerialConnectResult::Connected, ""},
        ProductCase{"Quorvel ", "QVL-TD-318", 0x0105, SerialConnectResult::UnknownCompany,
                    "Not supported product.\n (Unknown Company.)"},
        ProductCase{"Quorvell", "QVL-TD-318", 0x0105, SerialConnectResult::UnknownCompany,
                    "Not supported product.\n (Unknown Company.)"},
        ProductCase{"Quorvel", "QVL-XT-100", 0x0105, SerialConnectResult::UnknownProduct,
                    "Not supported product.\n (Unknown Product.)"},
        ProductCase{"Quorvel", "QVL-TD", 0x0105, SerialConnectResult::UnknownProduct,
                    "Not supported product.\n (Unknown Product.)"},
        ProductCase{"Quorvel", "QVL-VKT-A2704", 0x0110, SerialConnectResult::FirmwareNotSupported,
                    kFirmware}),
    [](const auto& info) { return CaseName(info.param); });

// One save fault with the save's result and the messages it should leave.
struct SaveFault {
    const char* name;
    sim::SerialFaults faults;
    TransferResult result;
    std::vector<std::string> messages;
};

void PrintTo(const SaveFault& c, std::ostream* out) {
    *out << c.name;
}

class SerialSaveFault : public ::testing::TestWithParam<SaveFault> {};

// The device keeps the edited image only when the save ends Done. A refused or timed-out save must
// leave the image as it was before.
TEST_P(SerialSaveFault, EndsTheSaveWithItsResult) {
    const SaveFault& c = GetParam();
    SerialRig rig(c.faults);
    ASSERT_EQ(rig.Connect(), SerialConnectResult::Connected);
    const ConfigImage before = rig.device.Image();
    rig.record.SetConfigImage(Edited(before));
    EXPECT_EQ(rig.comm.SerialSaveConfig(), c.result);
    EXPECT_EQ(rig.host.Messages(), c.messages);
    EXPECT_EQ(rig.device.Image(), c.result == TransferResult::Done ? Edited(before) : before);
}

// A refusal shows no message. Chatter from the device during the save does not stop it completing.
INSTANTIATE_TEST_SUITE_P(Faults, SerialSaveFault,
                         ::testing::Values(SaveFault{"Refused",
                                                     With([](auto& f) { f.refuseSaveFrame = 3; }),
                                                     TransferResult::Refused,
                                                     {}},
                                           SaveFault{
                                               "NoAnswer",
                                               With([](auto& f) { f.stallSaveFrame = 1; }),
                                               TransferResult::Timeout,
                                               {"Error! [Save config] send timeout. (Serial)"}},
                                           SaveFault{"NoiseIsIgnored",
                                                     With([](auto& f) { f.chattySave = true; }),
                                                     TransferResult::Done,
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The other side of the line goes away in the middle of a transfer (an adapter pulled): the
// transfer fails at once with its own time-out message instead of after its 2,000 passes,
// the port says it is closed, and a later transfer fails at once too.
TEST(SerialProtocol, LineThatGoesAwayFailsTheTransferAtOnce) {
    // Each case names its fault, whether it strikes the save or the connect's load, and the
    // messages the tool should show.
    const struct {
        const char* name;
        sim::SerialFaults faults;
        bool save;  // else the connect's load
        std::vector<std::string> messages;
    } cases[] = {
        {"mid-load",
         With([](auto& f) { f.hangUpLoadFrame = 3; }),
         false,
         {"Error! [Load config] receive timeout.(serial)", kRestart}},
        {"mid-save",
         With([](auto& f) { f.hangUpSaveFrame = 2; }),
         true,
         {"Error! [Save config] send timeout. (Serial)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialRig rig(c.faults);
        if (c.save) {
            ASSERT_EQ(rig.Connect(), SerialConnectResult::Connected);
            rig.host.Clear();
            rig.record.SetConfigImage(Edited(rig.device.Image()));
            // A line lost during a save returns ConnectionLost. Lost during the connect's load, it
            // ends the connect as HandshakeFailed.
            EXPECT_EQ(rig.comm.SerialSaveConfig(), TransferResult::ConnectionLost);
        } else {
            EXPECT_EQ(rig.Connect(), SerialConnectResult::HandshakeFailed);
        }
        EXPECT_EQ(rig.host.Messages(), c.messages);
        // Less than 2000 ms of pauses shows the failure came from the lost line, not from the
        // passes running out.
        EXPECT_LT(rig.host.PausedMilliseconds(), 2000) << "no time-out's passes ran out";
        EXPECT_FALSE(rig.comm.SerialIsOpen());
        EXPECT_TRUE(rig.comm.SerialLineLost());

        rig.host.Clear();
        // Once the line is lost, a new load fails at once with its own message, pausing for less
        // than 100 ms.
        EXPECT_EQ(rig.comm.SerialLoadConfig(), TransferResult::ConnectionLost);
        EXPECT_EQ(rig.host.Messages(),
                  std::vector<std::string>{"Error! [Load config] receive timeout.(serial)"});
        EXPECT_LT(rig.host.PausedMilliseconds(), 100);
    }
}

// Each frame of a save goes in two writes, 64 bytes and then the other 68, with the line's
// pause between them. The pause is seen from the tool's side, so that the check does not depend
// on how soon the device's reader runs: while the tool pauses it writes nothing, so what the
// device has by then is all the tool wrote before the pause.
TEST(SerialProtocol, SaveWritesEachFrameInTwoHalvesPausedForTheLine) {
    // Only pauses longer than 1 ms count as line pauses. At the nth such pause (counting from 0)
    // the device should hold start + 132 × n + 64 bytes: the first 64 at start + 64, the next at
    // start + 196. The watch waits up to 10 s for that many bytes and records what the device has.
    // If the tool had written more before pausing, the recorded count would be larger.
    class PauseWatch : public test::PassHost {
      public:
        void Pause(int milliseconds) override {
            if (port != nullptr && milliseconds > 1) {
                const std::size_t expected = start + 132 * heldAtPauses.size() + 64;
                const auto deadline = std::chrono::steady_clock::now() + 10s;
                while (port->Received().size() < expected &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                heldAtPauses.push_back(port->Received().size());
            }
            test::PassHost::Pause(milliseconds);
        }
        // While this is null, the connect's pauses go unrecorded.
        const sim::SimSerialPort* port = nullptr;  // set for the save only
        std::size_t start = 0;
        std::vector<std::size_t> heldAtPauses;  // bytes the device had at each line pause
    };
    sim::SimDevice device;
    sim::SimSerialPort simPort(device);
    ASSERT_TRUE(simPort.Start()) << simPort.Error();
    PauseWatch host;
    ProductDataStruct record;
    CommTools comm(record);
    comm.InitSerial(host);
    ASSERT_EQ(comm.SerialConnect(simPort.Path(), 9600), SerialConnectResult::Connected);
    record.SetConfigImage(Edited(device.Image()));
    // The connect's last 'O' may still be on its way when SerialConnect returns.
    ASSERT_TRUE(simPort.WaitForReceived(test::ConnectBytes().size(), 5s));
    // The connect's bytes plus the 5 of "save\n" mark where the first saved frame begins.
    host.start = test::ConnectBytes().size() + 5;  // past "save\n"
    host.port = &simPort;
    ASSERT_EQ(comm.SerialSaveConfig(), TransferResult::Done);
    host.port = nullptr;
    std::vector<std::size_t> expected;
    for (std::size_t k = 0; k < 7; ++k)
        expected.push_back(host.start + 132 * k + 64);
    EXPECT_EQ(host.heldAtPauses, expected);
    comm.SerialDisconnect();
    simPort.Stop();
}

// Called in any order, nothing dereferences a host that InitSerial never named.
TEST(SerialProtocol, OperationsBeforeInitSerialDoNothing) {
    ProductDataStruct record;
    CommTools comm(record);
    // Every transfer and the connect return NotInitialised instead of using a host that was never
    // set.
    EXPECT_EQ(comm.SerialHandshake(), HandshakeResult::NotInitialised);
    EXPECT_EQ(comm.SerialLoadProductInfo(), TransferResult::NotInitialised);
    EXPECT_EQ(comm.SerialLoadConfig(), TransferResult::NotInitialised);
    EXPECT_EQ(comm.SerialSaveConfig(), TransferResult::NotInitialised);
    EXPECT_EQ(comm.EthernetLoad(), TransferResult::NotInitialised);
    EXPECT_EQ(comm.EthernetSaveConfig(), TransferResult::NotInitialised);
    EXPECT_EQ(comm.SerialConnect("/dev/null", 9600), SerialConnectResult::NotInitialised);
    // Resetting, disconnecting and asking whether the port is open must also be harmless this
    // early.
    comm.ResetTransfer();
    comm.SerialDisconnect();
    EXPECT_FALSE(comm.SerialIsOpen());
}

TEST(SerialProtocol, PortThatCannotBeOpenedIsReportedWithTheReason) {
    SerialRig rig;
    EXPECT_EQ(rig.comm.SerialConnect("/dev/tunewise-no-such-port", 9600),
              SerialConnectResult::PortNotOpened);
    ASSERT_EQ(rig.host.Messages().size(), 1u);
    // The message names the path, and a reason follows after ": ".
    EXPECT_TRUE(rig.host.Messages()[0].starts_with(
        "Error! Serial port does not exist.\n/dev/tunewise-no-such-port: "));
    EXPECT_FALSE(rig.comm.SerialIsOpen());

    // Held by another program.
    BufferQueue otherQueue;
    // A second COMPort holds the simulated port, so the rig's connect then finds it in use.
    COMPort other;
    other.SetOwner(&rig.host, WM_SERIAL_DATA);
    other.SetQueue(&otherQueue);
    // The test requires OpenPort to return 1 here, so the port really is held before the rig tries
    // to connect.
    ASSERT_EQ(other.OpenPort(rig.simPort->Path(), 9600), 1);
    rig.host.Clear();
    EXPECT_EQ(rig.Connect(), SerialConnectResult::PortNotOpened);
    EXPECT_EQ(rig.host.Messages(),
              std::vector<std::string>{"Error! Serial port is in use.\n" + rig.simPort->Path() +
                                       ": held by another program"});
    // The refused open sent nothing, not even a sync byte.
    EXPECT_TRUE(rig.simPort->Received().empty());
}

}  // namespace
}  // namespace tunewise
