// diff A B: compare two configurations field by field, each an XML file or `device` (the
// device --ip or --serial names). Prints only what differs, A's value -> B's value; exit 0
// when they are equal, 1 when they differ, 2 for a usage error.
//
// A file is compared as an import would apply it: onto the device's configuration when the
// other side is the device, else onto a blank configuration of the file's model, the same
// for both files, so that only what the files carry can differ. Files are read before the
// device is connected; one that is not a regular file, too large or unreadable is refused
// without touching the device, with the status of every file diff cannot read (2: 1 means
// "they differ"). Two files for two different models of the catalogue differ in their model,
// and only that is printed (as model: A -> B).
#include <algorithm>
#include <iostream>
#include <memory>
#include <tuple>

#include "app/ChangeList.h"
#include "app/JsonText.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "app/fleet/FleetApply.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "configfile/ConfigFile.h"
#include "configfile/ConfigFileSource.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

constexpr std::string_view kDevice = "device";

struct DiffArgs {
    std::string a;
    std::string b;
};

// A record of `model` (a catalogue model, or else the first of the catalogue) and nothing else.
ProductDataStruct BlankRecord(const std::string& model) {
    const bool known =
        std::find(ModelCatalogue.begin(), ModelCatalogue.end(), model) != ModelCatalogue.end();
    const std::string_view name = known ? std::string_view(model) : ModelCatalogue.front();
    ProductInfoBlock info{};
    std::copy(name.begin(), name.end(), info.begin() + layout::kModel);
    ProductDataStruct record;
    record.SetProductInfo(info);
    record.SetConfigImage(ConfigImage{});
    record.CheckModel();
    return record;
}

// `base` with the file applied, or nothing after the reader's messages were shown.
std::optional<ProductDataStruct> Applied(CliContext& context, const ProductDataStruct& base,
                                         const ConfigFileRead& file) {
    ProductDataStruct record = base;
    const ConfigLoadResult result = LoadConfigFile(record, file, context.options.deviceCodePage);
    for (const std::string& message : texts::ConfigLoadMessages(result))
        context.host.ShowMessage(message);
    if (!result.Ok())
        return std::nullopt;
    return record;
}

bool Catalogued(const std::string& model) {
    return std::find(ModelCatalogue.begin(), ModelCatalogue.end(), model) != ModelCatalogue.end();
}

// Whether file B is of another model of the catalogue than file A, which `base` is of.
bool OfDifferentModels(CliContext& context, const ProductDataStruct& base,
                       const ConfigFileRead& fileA, const ConfigFileRead& fileB) {
    ProductDataStruct probe = base;
    return Catalogued(ConfigDocumentModelName(fileA.bytes)) &&
           Catalogued(ConfigDocumentModelName(fileB.bytes)) &&
           LoadConfigFile(probe, fileB, context.options.deviceCodePage).status ==
               ConfigLoadStatus::WrongModel;
}

int PrintDifferentModels(CliContext& context, const std::string& a, const std::string& b) {
    context.host.ShowMessage(texts::DifferentModels(a, b));
    if (context.options.json) {
        PrintJson(context, "{\"equal\": false, \"changes\": [{\"key\": \"model\", \"old\": " +
                               JsonString(a) + ", \"new\": " + JsonString(b) + "}]}");
    } else {
        std::cout << "model: " << TerminalText(a) << " -> " << TerminalText(b) << '\n';
    }
    return kExitFailed;
}

int RunDiff(CliContext& context, const DiffArgs& args) {
    const bool deviceA = args.a == kDevice;
    const bool deviceB = args.b == kDevice;
    if (deviceA && deviceB)
        return UsageError(context, "diff: compare the device with a file, or two files");

    if (deviceA || deviceB) {
        if (const int status = CheckDeviceNamed(context); status != kExitOk)
            return status;
    }
    // Both files first, so that a refused one never costs a connection.
    ConfigFileRead fileA;
    ConfigFileRead fileB;
    for (auto [name, isDevice, file] :
         {std::tuple(&args.a, deviceA, &fileA), std::tuple(&args.b, deviceB, &fileB)}) {
        if (isDevice)
            continue;
        *file = ReadConfigFileBytes(*name);
        if (!file->Ok()) {
            for (const std::string& message : texts::ConfigFileReadMessages(*file))
                context.host.ShowMessage(message);
            return kExitUsage;
        }
        // Nor does a file that holds no configuration at all (empty, not XML).
        if (deviceA || deviceB) {
            if (const ConfigFileCheck check =
                    CheckConfigFile(*file, context.options.deviceCodePage);
                !check.ok) {
                for (const std::string& message : check.messages)
                    context.host.ShowMessage(message);
                return kExitUsage;
            }
        }
    }

    ProductDataStruct base;
    if (deviceA || deviceB) {
        if (const int status = ConnectDevice(context); status != kExitOk)
            return status;
        base = context.record;
        DisconnectDevice(context);
    } else {
        base = BlankRecord(ConfigDocumentModelName(fileA.bytes));
        if (OfDifferentModels(context, base, fileA, fileB)) {
            return PrintDifferentModels(context, ConfigDocumentModelName(fileA.bytes),
                                        ConfigDocumentModelName(fileB.bytes));
        }
    }
    const auto a = deviceA ? std::optional(base) : Applied(context, base, fileA);
    const auto b = deviceB ? std::optional(base) : Applied(context, base, fileB);
    if (!a || !b)
        return kExitUsage;

    const DeviceText text(context.options.deviceCodePage);
    const ChangeList changes = ChangeList::Between(*a, *b, text);
    if (context.options.json) {
        PrintJson(context, std::string("{\"equal\": ") + (changes.Empty() ? "true" : "false") +
                               ", \"changes\": " + changes.Json() + "}");
    } else {
        std::cout << TerminalLines(changes.Text());
    }
    return changes.Empty() ? kExitOk : kExitFailed;
}

CommandFunction SetupDiff(CLI::App& command) {
    auto args = std::make_shared<DiffArgs>();
    command.add_option("A", args->a, "an XML configuration file, or device")->required();
    command.add_option("B", args->b, "an XML configuration file, or device")->required();
    return [args](CliContext& context) { return RunDiff(context, *args); };
}

const CommandRegistration kDiff{
    "diff",
    "compare two configurations (XML files, or device for the one --ip/--serial names); exit 0 "
    "equal, 1 different",
    SetupDiff};

}  // namespace

}  // namespace tunewise::cli
