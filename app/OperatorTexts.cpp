/*
 * Builds the operator's message for each result of a connect, firmware update, configuration load
 * or save, fleet apply or history step. Each message is returned as text, and it is empty when
 * there is nothing to show. Every message text is marked with QT_TRANSLATE_NOOP in the
 * OperatorTexts context and goes through the caller's TextLookup before any value is put in, by
 * way of the local Filled helper; paths, addresses, counts and reasons are put in as they are.
 * Many failures are a heading from the header's constants and a second line from a private helper
 * (ConfigLoadReason, EthernetConnectHint, the firmware step), joined by a newline only when that
 * line is not empty. The few functions that take no lookup read as written.
 */
#include "app/OperatorTexts.h"

#include <cstring>
#include <initializer_list>

#include "model/ToolSettings.h"
#include "model/ToolVersion.h"
#include "platform/SystemError.h"

namespace tunewise::texts {

namespace {

// Maps a load status to the heading of its failure message. An empty view for Loaded is what tells
// ConfigLoadMessages to add no failure message at all. The three statuses that break out of the
// switch, and any value the switch does not name, all get the general load-failed heading.
std::string_view ConfigLoadFailure(ConfigLoadStatus status) {
    switch (status) {
        case ConfigLoadStatus::Loaded:
            return {};
        case ConfigLoadStatus::Broken:
            return kConfigBroken;
        case ConfigLoadStatus::WrongModel:
            return kConfigWrongModel;
        case ConfigLoadStatus::NoProduct:
            return kConfigNoProduct;
        case ConfigLoadStatus::EmptyRoot:
            return kConfigEmptyRoot;
        case ConfigLoadStatus::UnsupportedModel:
        case ConfigLoadStatus::NoList:
        case ConfigLoadStatus::TextRefused:
            break;
    }
    return kConfigLoadFailed;
}

// "path: why", or just why when the document did not come from a named file.
std::string AboutFile(const std::string& path, const std::string& why) {
    // With path "a.xml" and why "not a regular file" this gives "a.xml: not a regular file"; with
    // an empty path it gives only "not a regular file", with no leading ": ".
    return path.empty() ? why : path + ": " + why;
}

// A text of the lines below with its values: looked up, then filled.
std::string Filled(TextLookup lookup, std::string_view text,
                   std::initializer_list<std::string_view> values) {
    // The text is looked up first so that a translation keeps its own %1, %2 places for the
    // values. The values themselves are never looked up, so a path or number stays as given.
    return FillIn(lookup(text), values);
}

}  // namespace

// Only the Read case gives an empty result, which ConfigLoadReason passes on as "no second line".
// Each refusal is put after the file's path by AboutFile.
std::string FileRefusal(const ConfigFileRead& file, TextLookup lookup) {
    switch (file.status) {
        case ConfigFileReadStatus::Read:
            return {};
        case ConfigFileReadStatus::CannotOpen:
        case ConfigFileReadStatus::ReadFailed:
            // Both cases word the system's error code through SystemErrorText, so a failed open
            // and a failed read differ only in the code that file.error holds.
            return AboutFile(file.path, SystemErrorText(file.error));
        case ConfigFileReadStatus::NotRegularFile:
            return AboutFile(file.path,
                             lookup(QT_TRANSLATE_NOOP("OperatorTexts", "not a regular file")));
        case ConfigFileReadStatus::TooLarge:
            // The limit is written in decimal: a limit of 1048576 on file "a.xml" gives "a.xml:
            // larger than 1048576 bytes", with the template translated and the number not.
            return AboutFile(
                file.path,
                Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "larger than %1 bytes"),
                       {std::to_string(file.limit)}));
    }
    // Reached only for a status value the switch does not name; it gives no reason line.
    return {};
}

namespace {

// Why a document could not be taken, on a line of its own; empty when nothing more is known.
std::string ConfigLoadReason(const ConfigLoadResult& result, TextLookup lookup) {
    const std::string& path = result.file.path;
    const std::string_view subject = result.faultSubject;
    switch (result.fault) {
        case ConfigDocumentFault::None:
        case ConfigDocumentFault::NotXml:
            // For these two faults the line is the parser's own account in result.detail, which is
            // not looked up; when it is empty, ConfigLoadMessages adds no second line.
            return result.detail;
        case ConfigDocumentFault::FileRefused:
            // A file refused before parsing is worded exactly as FileRefusal words it, so the
            // import and ConfigFileReadMessages say the same thing.
            return FileRefusal(result.file, lookup);
        case ConfigDocumentFault::UnknownEncoding:
            return AboutFile(path, Filled(lookup,
                                          QT_TRANSLATE_NOOP("OperatorTexts",
                                                            "the encoding \"%1\" cannot be read "
                                                            "(UTF-8, UTF-16, ISO-8859-1 and "
                                                            "windows-1252 can)"),
                                          {subject}));
        case ConfigDocumentFault::DocumentType:
            return AboutFile(path, lookup(QT_TRANSLATE_NOOP(
                                       "OperatorTexts",
                                       "declares a document type (DTD), which a configuration "
                                       "file never has")));
        case ConfigDocumentFault::UndeclaredEntity:
            return AboutFile(
                path, Filled(lookup,
                             QT_TRANSLATE_NOOP("OperatorTexts",
                                               "refers to an entity that is not declared: %1"),
                             {subject}));
        // Two values go in here: the refused text as %1 and the encoding the file was read in
        // (result.encoding) as %2.
        case ConfigDocumentFault::TextNotInEncoding:
            return AboutFile(
                path, Filled(lookup,
                             QT_TRANSLATE_NOOP("OperatorTexts",
                                               "%1: the text is not valid %2, the encoding the "
                                               "file is read in"),
                             {subject, result.encoding}));
        case ConfigDocumentFault::TextNotHeld:
            return AboutFile(path, Filled(lookup,
                                          QT_TRANSLATE_NOOP("OperatorTexts",
                                                            "%1: the text holds a character the "
                                                            "device's code page does not have"),
                                          {subject}));
        case ConfigDocumentFault::NulCharacter:
            return AboutFile(path, Filled(lookup,
                                          QT_TRANSLATE_NOOP("OperatorTexts",
                                                            "%1: the text holds &#0;, a NUL "
                                                            "character, which would end it there"),
                                          {subject}));
    }
    // Only for a fault value the switch does not name: it falls back to the parser's account, like
    // None.
    return result.detail;
}

}  // namespace

// The heading line of a failed Ethernet connect. Connected gives an empty view. The default sends
// every result not named here, including Cancelled and NotInitialised, to the login-failed
// heading.
std::string_view EthernetConnectFailure(EthernetConnectResult result) {
    switch (result) {
        case EthernetConnectResult::Connected:
            return {};
        case EthernetConnectResult::NoGreeting:
            return kConnectFail;
        case EthernetConnectResult::PasswordRefused:
            return kPasswordError;
        default:
            break;
    }
    return kLoginFailed;
}

namespace {

// What failed in a connect that ended with `result`, and what to do; empty when the first
// line says it all.
std::string EthernetConnectHint(EthernetConnectResult result, const std::string& where,
                                const EthernetConnectDetail& detail, TextLookup lookup) {
    switch (result) {
        case EthernetConnectResult::Connected:
        case EthernetConnectResult::NotInitialised:
        case EthernetConnectResult::Cancelled:
            // NotInitialised gets no hint, so its message is the login-failed heading alone.
            // Connected and Cancelled never reach here from EthernetConnectMessage, which returns
            // first.
            return {};
        case EthernetConnectResult::ConnectFailed:
        case EthernetConnectResult::NoGreeting: {
            std::string why = detail.reason;
            if (why.empty())
                why = Filled(lookup,
                             QT_TRANSLATE_NOOP("OperatorTexts",
                                               "the device answered with %1 bytes instead of its "
                                               "greeting"),
                             {std::to_string(detail.greetingBytes)});
            return Filled(lookup,
                          QT_TRANSLATE_NOOP("OperatorTexts",
                                            "%1: %2. Check the address and that the device is "
                                            "on, then connect again."),
                          {where, why});
        }
        case EthernetConnectResult::PasswordRefused:
            return lookup(QT_TRANSLATE_NOOP(
                "OperatorTexts",
                "The device refused the password: connect again with the device's password."));
        case EthernetConnectResult::NoPasswordPrompt:
            // Without a reason, the form with no parentheses is chosen, so no empty "()" is shown.
            if (detail.reason.empty())
                return Filled(lookup,
                              QT_TRANSLATE_NOOP("OperatorTexts",
                                                "%1: the device did not ask for the password. "
                                                "Connect again."),
                              {where});
            return Filled(lookup,
                          QT_TRANSLATE_NOOP("OperatorTexts",
                                            "%1: the device did not ask for the password (%2). "
                                            "Connect again."),
                          {where, detail.reason});
        case EthernetConnectResult::NoLoginAnswer:
            return Filled(lookup,
                          QT_TRANSLATE_NOOP("OperatorTexts",
                                            "%1: the device did not answer the password. Connect "
                                            "again."),
                          {where});
        case EthernetConnectResult::ProductInfoFailed:
            return lookup(QT_TRANSLATE_NOOP(
                "OperatorTexts",
                "The device's product information did not arrive. Connect again."));
        case EthernetConnectResult::ConfigFailed:
            return lookup(QT_TRANSLATE_NOOP(
                "OperatorTexts", "The device's configuration did not arrive. Connect again."));
        // Each of these three results gets the same hint; their headings come from
        // EthernetConnectFailure's default.
        case EthernetConnectResult::UnknownCompany:
        case EthernetConnectResult::UnknownProduct:
        case EthernetConnectResult::FirmwareNotSupported:
            return lookup(
                QT_TRANSLATE_NOOP("OperatorTexts", "This tool does not configure that device."));
    }
    // Reached only for a result value the switch does not name; no hint line follows.
    return {};
}

}  // namespace

std::string EthernetConnectMessage(EthernetConnectResult result, const std::string& address,
                                   std::uint16_t port, const EthernetConnectDetail& detail,
                                   TextLookup lookup) {
    // Tested before any lookup so that a connect the operator cancelled, or one that worked,
    // yields an empty string that the caller takes as "show nothing".
    if (result == EthernetConnectResult::Connected || result == EthernetConnectResult::Cancelled)
        return {};
    // The heading constant is untranslated, so it is looked up here; the hint is already in the
    // lookup's language.
    std::string text = lookup(EthernetConnectFailure(result));
    const std::string hint =
        EthernetConnectHint(result, address + ":" + std::to_string(port), detail, lookup);
    if (!hint.empty())
        text += "\n" + hint;
    return text;
}

// Page names are joined with ", ", with no separator before the first: {"Network", "Serial"} gives
// "Edits on Network, Serial have not been saved." followed by the looked-up action on a second
// line. The page names are used as given and not looked up.
std::string DiscardEditsQuestion(const std::vector<std::string>& pages, std::string_view action,
                                 TextLookup lookup) {
    std::string named;
    for (const std::string& page : pages)
        named += (named.empty() ? "" : ", ") + page;
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "Edits on %1 have not been saved."),
                  {named}) +
           "\n" + lookup(action);
}

// The risk lines are used as given, one per line, because CutOffMessage has already worded them in
// the same lookup. The looked-up heading comes first and the question last.
std::string CutOffQuestion(const std::vector<std::string>& risks, TextLookup lookup) {
    std::string text =
        lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                 "Saving this configuration would cut the device off:")) +
        "\n";
    for (const std::string& risk : risks)
        text += risk + "\n";
    return text + lookup(QT_TRANSLATE_NOOP("OperatorTexts", "Save it anyway?"));
}

// The code picks the singular or plural template itself: 1 gives "Search: 1 device found", 2 gives
// "Search: 2 devices found", and 0 uses a text with no number.
std::string SearchResult(std::size_t devices, TextLookup lookup) {
    // A text for each form of the count.
    if (devices == 0)
        return lookup(QT_TRANSLATE_NOOP("OperatorTexts", "Search: no device answered"));
    return Filled(lookup,
                  devices == 1 ? QT_TRANSLATE_NOOP("OperatorTexts", "Search: %1 device found")
                               : QT_TRANSLATE_NOOP("OperatorTexts", "Search: %1 devices found"),
                  {std::to_string(devices)});
}

// Only Updated counts as success; every other result, including Busy and Stopped, gets the failure
// text.
std::string_view FirmwareMessage(FirmwareResult result) {
    return result == FirmwareResult::Updated ? kUpdateSuccess : kUpdateFail;
}

// Apart from Updated, the message is the looked-up failure heading, a newline and the step below.
// blocksSent picks the wording: 0 means nothing was sent yet, so no block numbers are shown.
std::string FirmwareResultMessage(FirmwareResult result, std::uint32_t blocksSent,
                                  std::uint32_t blocksTotal, TextLookup lookup) {
    const std::string sent = std::to_string(blocksSent);
    const std::string total = std::to_string(blocksTotal);
    std::string step;
    switch (result) {
        case FirmwareResult::Updated:
            return lookup(kUpdateSuccess);
        case FirmwareResult::NoImage:
            step = lookup(QT_TRANSLATE_NOOP(
                "OperatorTexts",
                "There was no firmware image to send: choose an image, then Run."));
            break;
        case FirmwareResult::PortClosed:
            step = lookup(QT_TRANSLATE_NOOP(
                "OperatorTexts",
                "The serial port closed: check the adapter and the cable, then Run again."));
            break;
        case FirmwareResult::NoAnswer:
            // With blocksSent 0 the boot loader never signalled ready, so the text asks for a
            // restart into the boot loader. Otherwise the block that got no answer is named: with
            // 4 of 12 sent, "block 4 of 12".
            step = blocksSent == 0
                       ? lookup(QT_TRANSLATE_NOOP(
                             "OperatorTexts",
                             "No ready signal from the boot loader: check the cable, restart the "
                             "device into its boot loader, then Run again."))
                       : Filled(lookup,
                                QT_TRANSLATE_NOOP(
                                    "OperatorTexts",
                                    "The boot loader did not answer block %1 of %2: Run again."),
                                {sent, total});
            break;
        case FirmwareResult::BlockRefused:
            step = Filled(lookup,
                          QT_TRANSLATE_NOOP("OperatorTexts",
                                            "The boot loader refused block %1 of %2: Run again."),
                          {sent, total});
            break;
        case FirmwareResult::Stopped:
            // Stopped with blocksSent 3 and blocksTotal 10 gives "Update Fail." and, on the next
            // line, "The update was stopped after block 3 of 10: Run it again before using the
            // device."
            step = blocksSent == 0
                       ? lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                                  "The update was stopped before the first "
                                                  "block: Run it again before using the device."))
                       : Filled(lookup,
                                QT_TRANSLATE_NOOP("OperatorTexts",
                                                  "The update was stopped after block %1 of %2: "
                                                  "Run it again before using the device."),
                                {sent, total});
            break;
        case FirmwareResult::Busy:
            step = lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                            "Another update was running: wait for it to end."));
            break;
    }
    // A result value the switch does not name leaves `step` empty here.
    return lookup(kUpdateFail) + "\n" + step;
}

// Every line starts with the setting as "key value: ", with key and value not looked up. For key
// "ip" and value "V", the broadcast case reads "ip V: a broadcast address; …".
std::string CutOffMessage(const CutOffRisk& risk, TextLookup lookup) {
    const std::string setting = risk.key + " " + risk.value + ": ";
    switch (risk.kind) {
        case CutOffKind::NoAddress:
            return setting + lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                                      "the device would have no address and "
                                                      "answer nobody over Ethernet"));
        case CutOffKind::BroadcastAddress:
            return setting + lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                                      "a broadcast address; the device would take "
                                                      "it and answer nobody over Ethernet"));
        case CutOffKind::MulticastAddress:
            return setting + lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                                      "a multicast address; the device would take "
                                                      "it and answer nobody over Ethernet"));
        case CutOffKind::NotAMask:
            return setting + lookup(QT_TRANSLATE_NOOP(
                                 "OperatorTexts",
                                 "not a subnet mask; the device would reach no network with it"));
        case CutOffKind::TelnetOff:
            return setting + lookup(QT_TRANSLATE_NOOP(
                                 "OperatorTexts",
                                 "sent over Ethernet, the device would refuse every later Ethernet "
                                 "session (only its serial port could configure it again)"));
    }
    // Only for a kind the switch does not name: the bare "key value: " prefix with nothing after
    // it.
    return setting;
}

// Returns zero, one or two messages in the order they are shown. The compatibility warning is
// added on its own and comes first; it can be the only message when the load otherwise worked.
std::vector<std::string> ConfigLoadMessages(const ConfigLoadResult& result, TextLookup lookup) {
    std::vector<std::string> messages;
    if (result.compatibilityMode)
        messages.push_back(lookup(kConfigCompatibility));
    const std::string_view failure = ConfigLoadFailure(result.status);
    if (!failure.empty()) {
        std::string text = lookup(failure);
        // The reason is added on its own line only when ConfigLoadReason found one, so a failure
        // with no known cause is the heading alone.
        if (const std::string reason = ConfigLoadReason(result, lookup); !reason.empty())
            text += "\n" + reason;
        messages.push_back(std::move(text));
    }
    return messages;
}

std::vector<std::string> ConfigFileReadMessages(const ConfigFileRead& file, TextLookup lookup) {
    if (file.Ok())
        return {};
    // A refused file always gets the no-product heading, then FileRefusal's "path: why" on the
    // second line.
    return {lookup(kConfigNoProduct) + "\n" + FileRefusal(file, lookup)};
}

std::string ConfigSaveMessage(const ConfigSaveResult& result, TextLookup lookup) {
    if (result.Ok())
        return {};
    std::string text = lookup(kConfigSaveFailed);
    // The export's reason, when it has one, goes on a second line as given and is not looked up.
    if (!result.detail.empty())
        text += "\n" + result.detail;
    return text;
}

std::string ConnectedDevice(std::string_view model, std::string_view where, bool serial,
                            TextLookup lookup) {
    // The template is chosen by link type, "on" for a serial port and "at" for an address, so a
    // translation can word each one separately.
    return Filled(lookup,
                  serial ? QT_TRANSLATE_NOOP("OperatorTexts", "%1 on %2 (Serial)")
                         : QT_TRANSLATE_NOOP("OperatorTexts", "%1 at %2 (Ethernet)"),
                  {model, where});
}

std::string LinkName(std::string_view where, bool serial, TextLookup lookup) {
    return Filled(lookup,
                  serial ? QT_TRANSLATE_NOOP("OperatorTexts", "Serial %1")
                         : QT_TRANSLATE_NOOP("OperatorTexts", "Ethernet %1"),
                  {where});
}

std::string ResultAt(std::string_view result, std::string_view time, TextLookup lookup) {
    // The time is appended after a space rather than placed through a template, so a translation
    // of the result cannot move it.
    return lookup(result) + " " + std::string(time);
}

std::string ExportedTo(std::string_view path, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "Exported to %1"), {path});
}

std::string ImportedFrom(std::string_view path, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "Imported from %1"), {path});
}

// This text takes no lookup and reads as written; key and mask are placed in it as given.
std::string SecretOnlyCarried(std::string_view key, std::string_view mask) {
    return std::string(key) + ": this field is only carried, not set (give it as show prints it, " +
           std::string(mask) + ", or leave it out)";
}

std::string DifferentModels(std::string_view a, std::string_view b) {
    // This text takes no lookup and is built by concatenation: models "A" and "B" give "the files
    // are for different models, A and B; their fields are not compared".
    return "the files are for different models, " + std::string(a) + " and " + std::string(b) +
           "; their fields are not compared";
}

std::string ReportNotWritten(std::string_view why, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "the report could not be written: %1"),
                  {why});
}

std::string DeviceFailedStatus(std::string_view reason, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "failed: %1"), {reason});
}

std::string ModelDiffers(std::string_view model, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "model differs (%1)"), {model});
}

std::string MacDiffers(std::string_view mac, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "MAC differs (%1)"), {mac});
}

std::string AnotherDeviceAnswered(std::string_view address, std::string_view mac,
                                  TextLookup lookup) {
    return Filled(lookup,
                  QT_TRANSLATE_NOOP("OperatorTexts", "another device answered at %1 (MAC %2)"),
                  {address, mac});
}

std::string CameBackDifferentIn(std::string_view keys, TextLookup lookup) {
    return Filled(lookup, QT_TRANSLATE_NOOP("OperatorTexts", "came back different: %1"), {keys});
}

std::string NotComeBackAt(std::string_view address, std::string_view reason, TextLookup lookup) {
    if (reason.empty())
        return Filled(
            lookup,
            QT_TRANSLATE_NOOP("OperatorTexts", "did not come back within the verify time at %1"),
            {address});
    return Filled(
        lookup,
        QT_TRANSLATE_NOOP("OperatorTexts", "did not come back within the verify time at %1 (%2)"),
        {address, reason});
}

std::string HistoryRefusal(std::string_view why, TextLookup lookup) {
    return Filled(lookup,
                  QT_TRANSLATE_NOOP("OperatorTexts",
                                    "nothing was saved: the configuration history could not be "
                                    "written (%1)"),
                  {why});
}

std::string HistoryAfterSaveFailure(std::string_view why, TextLookup lookup) {
    return Filled(lookup,
                  QT_TRANSLATE_NOOP("OperatorTexts",
                                    "the device took the configuration, but the history could "
                                    "not record it (%1)"),
                  {why});
}

std::string SaveWithoutHistoryQuestion(std::string_view why, TextLookup lookup) {
    return Filled(lookup,
                  QT_TRANSLATE_NOOP("OperatorTexts",
                                    "The configuration history could not be written (%1).\nSave "
                                    "to the device without recording it in the history?"),
                  {why});
}

// This text takes no lookup. It names both MAC addresses and the option that allows a restore onto
// another device.
std::string OtherDeviceVersion(std::string_view versionMac, std::string_view deviceMac) {
    return "the version is of the device " + std::string(versionMac) + ", not of this one (" +
           std::string(deviceMac) + "); give --replacement to restore it onto this device";
}

// This text takes no lookup; the reason goes inside the parentheses as given.
std::string HistoryUnavailable(std::string_view why) {
    return "the configuration history cannot be opened (" + std::string(why) + ")";
}

std::string DeviceNotInHistory(std::string_view mac, TextLookup lookup) {
    return Filled(
        lookup, QT_TRANSLATE_NOOP("OperatorTexts", "the history holds no version of the device %1"),
        {mac});
}

// Neither the title nor the About line is looked up; each is the fixed product name joined with
// settings::kToolVersion.
std::string WindowTitle() {
    return "Vektaro Tunewise Tool - Ver " + std::string(settings::kToolVersion);
}

std::string AboutVersion() {
    return "Vektaro Tunewise Tool Version " + std::string(settings::kToolVersion);
}

std::string PowerOnInstruction(TextLookup lookup) {
    return lookup(QT_TRANSLATE_NOOP(
        "OperatorTexts", "Turn ON the power of the product, or press the RESET button."));
}

// Each step is looked up on its own and the steps are joined with newlines, so a translation
// handles one line at a time.
std::string FirmwareProcedure(TextLookup lookup) {
    // A text a line.
    return lookup(QT_TRANSLATE_NOOP("OperatorTexts", "Procedure")) + "\n" +
           lookup(QT_TRANSLATE_NOOP("OperatorTexts",
                                    "1.connected to the Serial port of the product.")) +
           "\n" + lookup(QT_TRANSLATE_NOOP("OperatorTexts", "2.Press the [Run] button.")) + "\n" +
           lookup(QT_TRANSLATE_NOOP(
               "OperatorTexts", "3.turn ON the power of the product, or press the RESET button."));
}

}  // namespace tunewise::texts
