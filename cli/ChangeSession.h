// The end of `import` and `set`: print what changes, then save the new record to the device
// unless nothing changed or it is a dry run.
#pragma once

#include "app/ChangeList.h"
#include "cli/Command.h"

namespace tunewise::cli {

// The connection is open and `context.record` holds the device's configuration. Refuses
// (usage error, nothing sent) settings that would cut the device off unless --force. Prints the
// change list as text, saves `updated` when the images differ and this is not a dry run, and
// ends the connection. With --json the change list and whether it was saved are printed after
// the outcome is known, and only when all went well (else the failure's {"error"}). An exit
// status.
int FinishChanges(CliContext& context, const ProductDataStruct& updated, const ChangeList& changes,
                  bool dryRun);

}  // namespace tunewise::cli
