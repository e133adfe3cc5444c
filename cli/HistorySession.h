// The configuration history as the commands use it: opened once per run from --history DIR
// (else TUNEWISE_HISTORY, else the user's data folder), or left out under --no-history; and the
// save of a changed record that records before and after through it (app/history).
#pragma once

#include "app/history/HistorySave.h"
#include "cli/Command.h"

namespace tunewise::cli {

// The run's history, opened on first use: null under --no-history. When it cannot be opened
// the refusal and how to go on without it are shown and kExitFailed returned.
int OpenHistory(CliContext& context, HistoryStore*& history);
// For the commands that read or fill the history (history, restore, backup): --no-history is a
// usage error there. 0, or an exit status after the message.
int RequireHistory(CliContext& context, HistoryStore*& history);

// Saves `updated` to the connected device, what it held (`context.record`) recorded before and
// the new configuration after; the connection ends. Refused, with nothing sent, when the
// history cannot be written. An exit status.
int SaveRecorded(CliContext& context, const ProductDataStruct& updated);

}  // namespace tunewise::cli
