/*
 * Opens the run's history store on first use and keeps it in context.history, so later calls in
 * the same run reuse it. OpenHistory serves commands that can go on without a history: under
 * --no-history it hands back null with exit 0. RequireHistory serves commands that cannot: there
 * --no-history is a usage error. SaveRecorded opens the history through OpenHistory, saves through
 * SaveWithHistory, and turns each save status into messages and an exit status.
 */
#include "cli/HistorySession.h"

#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "cli/DeviceSession.h"

namespace tunewise::cli {

namespace {

// Opens the history once; the reason it cannot be opened, or empty.
std::string Open(CliContext& context) {
    // Already open: the directory and code page of the first call stay in force for the rest of
    // the run.
    if (context.history)
        return {};
    HistoryOptions options;
    options.codePage = context.options.deviceCodePage;
    // An empty --history option means the store's own default directory.
    const std::filesystem::path directory =
        context.options.historyDirectory.empty()
            ? HistoryStore::DefaultDirectory()
            : std::filesystem::path(context.options.historyDirectory);
    HistoryResult<HistoryStore> opened = HistoryStore::Open(directory, options);
    // The store's reason goes through TerminalText before a caller shows it.
    if (!opened.Ok())
        return TerminalText(opened.Error().reason);
    // A non-empty return is the only sign of failure; on success the store is moved into the
    // context and the empty string comes back.
    context.history.emplace(std::move(*opened));
    return {};
}

}  // namespace

int OpenHistory(CliContext& context, HistoryStore*& history) {
    history = nullptr;
    if (context.options.noHistory)
        return kExitOk;
    // Here the hint on going on without a history is shown, because this caller's command can run
    // under --no-history.
    if (const std::string why = Open(context); !why.empty()) {
        context.host.ShowMessage(texts::HistoryRefusal(why));
        context.host.ShowMessage(std::string(texts::kNoHistoryHint));
        return kExitFailed;
    }
    history = &*context.history;
    return kExitOk;
}

int RequireHistory(CliContext& context, HistoryStore*& history) {
    history = nullptr;
    if (context.options.noHistory)
        return UsageError(context, context.command +
                                       " works on the history: --no-history "
                                       "is not taken here");
    // No --no-history hint here: these commands cannot run without the history.
    if (const std::string why = Open(context); !why.empty()) {
        context.host.ShowMessage(texts::HistoryUnavailable(why));
        return kExitFailed;
    }
    history = &*context.history;
    return kExitOk;
}

int SaveRecorded(CliContext& context, const ProductDataStruct& updated) {
    HistoryStore* history = nullptr;
    if (const int status = OpenHistory(context, history); status != kExitOk) {
        DisconnectDevice(context);
        return status;
    }
    // A copy taken before the call, so what the device held stays fixed whatever SaveWithHistory
    // does with context.record, which it is also given.
    const ProductDataStruct loaded = context.record;
    const HistorySaveResult result = SaveWithHistory(
        history, Requester::Here("tunewise-cli", context.command), *context.link, context.record,
        loaded, updated, DeviceText(context.options.deviceCodePage));
    switch (result.status) {
        // Refused before anything is sent: the connection is closed here, because FinishSave is
        // not reached on this path.
        case HistorySaveStatus::HistoryRefused:
            DisconnectDevice(context);
            context.host.ShowMessage(texts::HistoryRefusal(TerminalText(result.why)));
            context.host.ShowMessage(std::string(texts::kNoHistoryHint));
            return kExitFailed;
        // The exit status is a failure even though the device took the configuration: FinishSave
        // still reports the device's side first.
        case HistorySaveStatus::RecordAfterFailed: {
            // The device has it: its success is said, then that the history lacks it.
            FinishSave(context, result.transfer);
            context.host.ShowMessage(texts::HistoryAfterSaveFailure(TerminalText(result.why)));
            return kExitFailed;
        }
        // A failed save and a good one both end in FinishSave, which reports the transfer's
        // outcome and gives the exit status.
        case HistorySaveStatus::SaveFailed:
        case HistorySaveStatus::Saved:
            break;
    }
    return FinishSave(context, result.transfer);
}

}  // namespace tunewise::cli
