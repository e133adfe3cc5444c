#include "cli/ChangeSession.h"

#include <iostream>

#include "app/TerminalText.h"
#include "cli/DeviceSession.h"

namespace tunewise::cli {

int FinishChanges(CliContext& context, const ProductDataStruct& updated, const ChangeList& changes,
                  bool dryRun) {
    const bool save = !dryRun && !changes.Empty();
    if (context.options.json) {
        std::cout << "{\"changes\": " << changes.Json()
                  << ", \"saved\": " << (save ? "true" : "false")
                  << ", \"dryRun\": " << (dryRun ? "true" : "false") << "}\n";
        context.jsonPrinted = true;
    } else {
        std::cout << TerminalLines(changes.Text());
        if (changes.Empty())
            std::cout << "no changes\n";
    }
    if (!save) {
        DisconnectDevice(context);
        return kExitOk;
    }
    context.record = updated;
    return SaveToDevice(context);
}

}  // namespace tunewise::cli
