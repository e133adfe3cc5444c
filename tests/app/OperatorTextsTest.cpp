// The messages that join a text with values read, without a lookup, exactly as the command line
// and the scripts that read it have always seen them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/OperatorTexts.h"
#include "link/LinkTexts.h"

namespace tunewise {
namespace {

// Only the reason text is set and the byte count stays 0; NoGreeting instead gets {"", 7}, and
// that 7 is what its message quotes.
EthernetConnectDetail Reason(std::string reason) {
    return {std::move(reason), 0};
}

// Counts choose the wording: 0 devices reads "no device answered", 1 is singular and 12 plural;
// ConnectedDevice says "at" for Ethernet and "on" for Serial, and LinkName puts the link kind
// before the address.
TEST(OperatorTexts, MessagesWithValuesReadAsWrittenWithoutALookup) {
    using namespace std::chrono_literals;
    // Paths go in as given: the space in /tmp/a b.xml and the %1 in /tmp/%1.xml come out
    // unchanged, nothing being substituted; DiscardEditsQuestion joins its pages inline with ", ",
    // while CutOffQuestion puts each risk on its own line between a lead line and the closing
    // question.
    const struct {
        // For EthernetConnectMessage the address and port lead the reason; an empty reason drops
        // the parenthesis after "did not ask for the password", and UnknownProduct leaves out the
        // address and port altogether.
        std::string message;
        // In FirmwareResultMessage block 0 picks other wording: NoAnswer asks for the ready signal
        // and Stopped says before the first block, while later blocks read as "block 3 of 40"; the
        // history texts put the cause in parentheses, ReportNotWritten after a colon.
        std::string expected;
    } cases[] = {
        {texts::SearchResult(0), "Search: no device answered"},
        {texts::SearchResult(1), "Search: 1 device found"},
        {texts::SearchResult(12), "Search: 12 devices found"},
        {texts::ConnectedDevice("QVL-VKT-A2704", "192.168.0.1", false),
         "QVL-VKT-A2704 at 192.168.0.1 (Ethernet)"},
        {texts::ConnectedDevice("QVL-VKT-A2704", "/dev/ttyUSB0", true),
         "QVL-VKT-A2704 on /dev/ttyUSB0 (Serial)"},
        {texts::LinkName("192.168.0.1:23", false), "Ethernet 192.168.0.1:23"},
        {texts::LinkName("/dev/ttyUSB0", true), "Serial /dev/ttyUSB0"},
        {texts::ResultAt("Saved", "14:02:11"), "Saved 14:02:11"},
        {texts::ExportedTo("/tmp/a b.xml"), "Exported to /tmp/a b.xml"},
        {texts::ImportedFrom("/tmp/%1.xml"), "Imported from /tmp/%1.xml"},
        {texts::DiscardEditsQuestion({"Gate Config", "Serial Config"},
                                     texts::kDiscardBeforeDisconnect),
         "Edits on Gate Config, Serial Config have not been saved.\nDisconnect and lose them?"},
        {texts::CutOffQuestion({"ip 0.0.0.0: one", "telnet 0: two"}),
         "Saving this configuration would cut the device off:\nip 0.0.0.0: one\ntelnet 0: "
         "two\nSave it anyway?"},
        {texts::EthernetConnectMessage(EthernetConnectResult::ConnectFailed, "10.0.0.9", 23,
                                       Reason("Connection refused")),
         "Login Failed\n10.0.0.9:23: Connection refused. Check the address and that the device "
         "is on, then connect again."},
        {texts::EthernetConnectMessage(EthernetConnectResult::NoGreeting, "10.0.0.9", 23, {"", 7}),
         "Connect Fail\n10.0.0.9:23: the device answered with 7 bytes instead of its greeting. "
         "Check the address and that the device is on, then connect again."},
        {texts::EthernetConnectMessage(EthernetConnectResult::NoPasswordPrompt, "10.0.0.9", 23,
                                       Reason("Connection reset by peer")),
         "Login Failed\n10.0.0.9:23: the device did not ask for the password (Connection reset "
         "by peer). Connect again."},
        {texts::EthernetConnectMessage(EthernetConnectResult::NoPasswordPrompt, "10.0.0.9", 23, {}),
         "Login Failed\n10.0.0.9:23: the device did not ask for the password. Connect again."},
        {texts::EthernetConnectMessage(EthernetConnectResult::NoLoginAnswer, "10.0.0.9", 23, {}),
         "Login Failed\n10.0.0.9:23: the device did not answer the password. Connect again."},
        {texts::EthernetConnectMessage(EthernetConnectResult::UnknownProduct, "10.0.0.9", 23, {}),
         "Login Failed\nThis tool does not configure that device."},
        {texts::FirmwareResultMessage(FirmwareResult::NoAnswer, 0, 40),
         "Update Fail.\nNo ready signal from the boot loader: check the cable, restart the "
         "device into its boot loader, then Run again."},
        {texts::FirmwareResultMessage(FirmwareResult::NoAnswer, 3, 40),
         "Update Fail.\nThe boot loader did not answer block 3 of 40: Run again."},
        {texts::FirmwareResultMessage(FirmwareResult::BlockRefused, 1, 40),
         "Update Fail.\nThe boot loader refused block 1 of 40: Run again."},
        {texts::FirmwareResultMessage(FirmwareResult::Stopped, 0, 40),
         "Update Fail.\nThe update was stopped before the first block: Run it again before "
         "using the device."},
        {texts::FirmwareResultMessage(FirmwareResult::Stopped, 39, 40),
         "Update Fail.\nThe update was stopped after block 39 of 40: Run it again before using "
         "the device."},
        {texts::PowerOnInstruction(),
         "Turn ON the power of the product, or press the RESET button."},
        {texts::FirmwareProcedure(),
         "Procedure\n1.connected to the Serial port of the product.\n2.Press the [Run] "
         "button.\n3.turn ON the power of the product, or press the RESET button."},
        {texts::HistoryRefusal("disk full"),
         "nothing was saved: the configuration history could not be written (disk full)"},
        {texts::HistoryAfterSaveFailure("disk full"),
         "the device took the configuration, but the history could not record it (disk full)"},
        {texts::SaveWithoutHistoryQuestion("disk full"),
         "The configuration history could not be written (disk full).\nSave to the device "
         "without recording it in the history?"},
        {texts::ReportNotWritten("disk full"), "the report could not be written: disk full"},
        {texts::DeviceNotInHistory("00:11:22:33:44:55"),
         "the history holds no version of the device 00:11:22:33:44:55"},
        {texts::TimeLimitReached(30s), "The device did not finish within 30 s."},
        {texts::TimeLimitReason(1500ms), "the device did not finish within 1.5 s"},
    };
    // EXPECT_EQ goes on after a mismatch, so every differing message is reported, with both
    // strings shown, in one run.
    for (const auto& c : cases)
        EXPECT_EQ(c.message, c.expected);
}

}  // namespace
}  // namespace tunewise
