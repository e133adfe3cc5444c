// set KEY=VALUE... [--dry-run]: check every value against the field table, connect, apply
// the values to a copy of the record, print every field whose bytes change, then save the
// copy to the device (unless --dry-run or nothing changed).
#include <iostream>
#include <memory>
#include <vector>

#include "app/ChangeList.h"
#include "app/FieldAssignments.h"
#include "app/TerminalText.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

struct SetArgs {
    std::vector<std::string> values;
    bool dryRun = false;
};

int UsageErrors(const std::vector<std::string>& errors) {
    for (const std::string& error : errors)
        std::cerr << "tunewise-cli: set: " << TerminalText(error) << '\n';
    return kExitUsage;
}

int RunSet(CliContext& context, const SetArgs& args) {
    const std::vector<std::string>& values = args.values;
    const bool dryRun = args.dryRun;
    const DeviceText text(context.options.deviceCodePage);
    // Every line `show` prints is taken; what only the device can judge (a read-only field,
    // a value the tool does not set) is judged once its configuration is loaded.
    const FieldAssignments assignments =
        FieldAssignments::Parse(values, text, OutsideValues::Deferred);
    if (!assignments.Ok())
        return UsageErrors(assignments.Errors());

    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    if (const auto problems = assignments.CheckAgainst(context.record); !problems.empty()) {
        DisconnectDevice(context);
        return UsageErrors(problems);
    }
    ProductDataStruct updated = context.record;
    assignments.ApplyTo(updated);
    return FinishChanges(context, updated, ChangeList::Between(context.record, updated, text),
                         dryRun);
}

CommandFunction SetupSet(CLI::App& command) {
    auto args = std::make_shared<SetArgs>();
    command
        .add_option("KEY=VALUE", args->values, "fields and their new values, as show prints them")
        ->required();
    command.add_flag("--dry-run", args->dryRun, "print what would change, save nothing");
    return [args](CliContext& context) { return RunSet(context, *args); };
}

const CommandRegistration kSet{
    "set", "connect, change fields (KEY=VALUE as show prints them), print what changes, save",
    SetupSet};

}  // namespace

}  // namespace tunewise::cli
