#include "cli/ChangeSession.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/CutOffCheck.h"
#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/DeviceSession.h"
#include "cli/HistorySession.h"

namespace tunewise::cli {

int FinishChanges(CliContext& context, const ProductDataStruct& updated, const ChangeList& changes,
                  bool dryRun) {
    // Settings after which the device could not be reached again want --force.
    if (!context.options.force) {
        const std::vector<CutOffRisk> risks =
            CutOffRisks(context.record, updated, context.link->SaveCanCutOff());
        if (!risks.empty()) {
            DisconnectDevice(context);
            for (const CutOffRisk& risk : risks)
                context.host.ShowMessage(texts::CutOffMessage(risk));
            context.host.ShowMessage(std::string(texts::kCutOffForce));
            return kExitUsage;
        }
    }
    const bool save = !dryRun && !changes.Empty();
    if (!context.options.json) {
        std::cout << TerminalLines(changes.Text());
        if (changes.Empty())
            std::cout << "no changes\n";
    }
    int status = kExitOk;
    if (save) {
        status = SaveRecorded(context, updated);
    } else {
        DisconnectDevice(context);
    }
    // JSON tells the outcome once it is known: a failed save is the {"error"} of every failure.
    if (context.options.json && status == kExitOk) {
        PrintJson(context, "{\"changes\": " + changes.Json() +
                               ", \"saved\": " + (save ? "true" : "false") +
                               ", \"dryRun\": " + (dryRun ? "true" : "false") + "}");
    }
    return status;
}

}  // namespace tunewise::cli
