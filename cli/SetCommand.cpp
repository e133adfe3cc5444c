// set KEY=VALUE... [--dry-run]: check every value against the field table, connect, apply
// the values to a copy of the record, print every field whose bytes change, then save the
// copy to the device (unless --dry-run or nothing changed).
#include <iostream>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "app/ChangeList.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "app/fleet/FieldAssignments.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "model/DeviceText.h"
#include "model/FieldText.h"

namespace tunewise::cli {

namespace {

struct SetArgs {
    std::vector<std::string> values;
    bool dryRun = false;
};

// Each problem once, however often the command line repeats what causes it.
int UsageErrors(CliContext& context, const std::vector<std::string>& errors) {
    std::set<std::string_view> shown;
    for (const std::string& error : errors) {
        if (shown.insert(error).second)
            UsageError(context, "set: " + error);
    }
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
        return UsageErrors(context, assignments.Errors());
    // A carried secret is never compared with the device's: only its mask is taken.
    std::vector<std::string> secrets;
    for (const FieldAssignment& assignment : assignments.Values()) {
        if (assignment.ref.field->secret && !assignment.ref.field->settable && !assignment.keep)
            secrets.push_back(texts::SecretOnlyCarried(assignment.ref.Key(), FieldText::kMask));
    }
    if (!secrets.empty())
        return UsageErrors(context, secrets);

    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    if (const auto problems = assignments.CheckAgainst(context.record); !problems.empty()) {
        DisconnectDevice(context);
        return UsageErrors(context, problems);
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
