// set KEY=VALUE... [--dry-run]: check every value against the field table, connect, apply
// the values to a copy of the record, print every field whose bytes change, then save the
// copy to the device (unless --dry-run or nothing changed).
#include <iostream>
#include <vector>

#include "app/ChangeList.h"
#include "app/FieldAssignments.h"
#include "cli/ChangeSession.h"
#include "cli/Command.h"
#include "cli/DeviceSession.h"
#include "model/DeviceText.h"

namespace tunewise::cli {

namespace {

constexpr const char* kUsage = "tunewise-cli: usage: set KEY=VALUE... [--dry-run]\n";

int UsageErrors(const std::vector<std::string>& errors) {
    for (const std::string& error : errors)
        std::cerr << "tunewise-cli: set: " << error << '\n';
    return kExitUsage;
}

int RunSet(CliContext& context) {
    bool dryRun = false;
    std::vector<std::string> values;
    for (const auto& arg : context.options.args) {
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << kUsage;
            return kExitUsage;
        } else {
            values.push_back(arg);
        }
    }
    if (values.empty()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const DeviceText text(context.options.deviceCodePage);
    const FieldAssignments assignments = FieldAssignments::Parse(values, text);
    if (!assignments.Ok())
        return UsageErrors(assignments.Errors());

    if (const int status = ConnectDevice(context); status != kExitOk)
        return status;
    if (const auto problems = assignments.CheckReadOnly(context.record); !problems.empty()) {
        DisconnectDevice(context);
        return UsageErrors(problems);
    }
    ProductDataStruct updated = context.record;
    assignments.ApplyTo(updated);
    return FinishChanges(context, updated, ChangeList::Between(context.record, updated, text),
                         dryRun);
}

const CommandRegistration kSet{"set",
                               "set KEY=VALUE... [--dry-run]  connect, change the fields (keys "
                               "as `show` prints them), print what changes, save to the device",
                               RunSet};

}  // namespace

}  // namespace tunewise::cli
