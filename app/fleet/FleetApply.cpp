/*
 * Applies one configuration file, plus each target row's own values, to many devices at once. Run
 * gives each row to RunDevice on RunEachAtOnce workers and keeps the progress, shared with
 * Progress, under a mutex. RunDevice connects, checks the device's identity, builds the new image
 * from the file and the row, and lists the changes. It then saves through the history and, if
 * asked, calls Verify, which reconnects until a deadline to compare what came back.
 * CheckConfigFile, FileValueProblems, CutOffProblems and CheckFleetRun judge the file and the
 * targets without contacting any device.
 */
#include "app/fleet/FleetApply.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "app/CutOffCheck.h"
#include "app/OperatorTexts.h"
#include "app/fleet/DeviceHost.h"
#include "app/fleet/WorkerPool.h"
#include "app/history/HistorySave.h"
#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"
#include "model/ValueText.h"

namespace tunewise {

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps for `duration` or until cancelled; false when cancelled.
bool WaitUnlessCancelled(std::chrono::milliseconds duration, const std::atomic<bool>& cancel) {
    // The cancel flag is polled at least every 20 ms: a 50 ms wait sleeps 20, 20, then 10. A
    // cancel set before the call returns false even for a zero duration.
    const auto end = Clock::now() + duration;
    while (!cancel.load()) {
        const auto now = Clock::now();
        if (now >= end)
            return true;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(end - now, std::chrono::milliseconds(20)));
    }
    return false;
}

std::string ConnectReason(EthernetConnectResult result, const DeviceHost& host) {
    const std::string_view extra = texts::EthernetConnectFailure(result);
    // The fallback order is: the messages the host collected, then the translated failure text,
    // then the bare result name when that result has no text.
    return host.Reason(extra.empty() ? std::string(ResultName(result)) : host.Lookup()(extra));
}

}  // namespace

std::string DeviceReport::Status(TextLookup lookup) const {
    switch (outcome) {
        case DeviceOutcome::NotDone:
            return lookup(texts::kDeviceNotDone);
        case DeviceOutcome::Unchanged:
            return lookup(texts::kDeviceUnchanged);
        case DeviceOutcome::DryRun:
            return lookup(texts::kDeviceDryRun);
        case DeviceOutcome::Saved:
            return lookup(texts::kDeviceSaved);
        case DeviceOutcome::Verified:
            return lookup(texts::kDeviceVerified);
        case DeviceOutcome::Failed:
            // Only a failure carries a reason, so it alone reaches the status built from one.
            break;
    }
    return texts::DeviceFailedStatus(reason, lookup);
}

FleetApply::FleetApply(FleetOptions options, std::vector<TargetRow> rows)
    : options_(std::move(options)), rows_(std::move(rows)) {
    // The total is fixed at construction. Run only fills `inFlight` and `done`.
    progress_.total = rows_.size();
}

FleetProgress FleetApply::Progress() const {
    std::lock_guard lock(progressMutex_);
    return progress_;
}

bool FleetApply::AllWell(const std::vector<DeviceReport>& reports, bool verify) {
    // An empty list counts as all well.
    return std::all_of(reports.begin(), reports.end(), [&](const DeviceReport& report) {
        switch (report.outcome) {
            case DeviceOutcome::Unchanged:
            case DeviceOutcome::DryRun:
            case DeviceOutcome::Verified:
                return true;
            case DeviceOutcome::Saved:
                // When verification was asked for, Saved means it was not done (cancelled), so the
                // device does not count as well.
                return !verify;
            case DeviceOutcome::NotDone:
            case DeviceOutcome::Failed:
                break;
        }
        return false;
    });
}

std::vector<DeviceReport> FleetApply::Run(const std::atomic<bool>& cancel) {
    // Each slot is given its address up front, so a report names its device even before its row
    // runs.
    std::vector<DeviceReport> reports(rows_.size());
    for (std::size_t n = 0; n < rows_.size(); ++n)
        reports[n].address = rows_[n].addressText;
    RunEachAtOnce(rows_.size(), options_.jobs, cancel, [&](std::size_t n) {
        {
            std::lock_guard lock(progressMutex_);
            progress_.inFlight.push_back(rows_[n].addressText);
        }
        DeviceReport report = RunDevice(rows_[n], cancel);
        report.address = rows_[n].addressText;
        {
            std::lock_guard lock(progressMutex_);
            reports[n] = std::move(report);  // each slot has one writer
            auto& flying = progress_.inFlight;
            // The entry removed is the first with this address, so rows sharing an address still
            // remove one entry each.
            flying.erase(std::find(flying.begin(), flying.end(), rows_[n].addressText));
            ++progress_.done;
        }
        // The callback runs outside the lock. It reads `reports[n]`, which only this worker
        // writes.
        if (options_.deviceDone)
            options_.deviceDone(n, reports[n]);
    });
    return reports;
}

LinkOptions FleetApply::LinkFor(const std::string& address) const {
    LinkOptions link = options_.link;
    if (!link.transcriptPath.empty())
        link.transcriptPath += "." + address;
    return link;
}

DeviceReport FleetApply::RunDevice(const TargetRow& row, const std::atomic<bool>& cancel) {
    const auto start = Clock::now();
    DeviceReport report;
    // Every return goes through `finish`, so `elapsed` always covers the whole attempt, from
    // connecting up to and including any verification.
    const auto finish = [&](DeviceOutcome outcome, std::string reason = {}) {
        report.outcome = outcome;
        report.reason = std::move(reason);
        report.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return report;
    };
    const DeviceText text(options_.deviceCodePage);
    const TextLookup lookup = options_.lookup;

    ProductDataStruct record;
    DeviceHost host(options_.password, lookup);
    CommTools comm(record, LinkFor(row.addressText));
    comm.InitSerial(host);
    const EthernetConnectResult connected = comm.EthernetConnect(row.addressText);
    if (connected != EthernetConnectResult::Connected) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::Failed, ConnectReason(connected, host));
    }
    if (record.CheckModel() != 0) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::Failed, lookup(texts::kModelNotSupported));
    }
    // Identity: compared on the device's own bytes.
    if (row.model && *row.model != record.GetModelName()) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::Failed,
                      texts::ModelDiffers(text.ToUtf8(record.GetModelName()), lookup));
    }
    if (row.mac && *row.mac != record.GetMac()) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::Failed, texts::MacDiffers(MacText(record.GetMac()), lookup));
    }

    // The new image: the file, then the row's own values over it.
    ProductDataStruct updated = record;
    // The file loads into a copy of what the device holds, so fields the file leaves alone keep
    // the device's values.
    ConfigLoadResult loaded = LoadConfigFile(updated, options_.configFile, options_.deviceCodePage);
    if (!loaded.Ok()) {
        comm.EthernetDisconnect();
        std::string reason;
        for (const std::string& message : texts::ConfigLoadMessages(loaded, lookup))
            reason += (reason.empty() ? "" : "; ") + OneLine(message);
        return finish(DeviceOutcome::Failed, reason);
    }
    row.values.ApplyTo(updated, record);
    // A note on a value the file gave no longer holds where the row gave its own.
    std::erase_if(loaded.notes, [&](const FileValueNote& note) {
        return std::any_of(row.values.Values().begin(), row.values.Values().end(),
                           [&](const FieldAssignment& value) {
                               return value.ref.field == note.ref.field &&
                                      value.ref.index == note.ref.index;
                           });
    });
    report.changes = ChangeList::Between(record, updated, text, loaded.notes);

    // These checks run in order, so a device with nothing to change reports Unchanged even in a
    // dry run or after a cancel.
    if (report.changes.Empty()) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::Unchanged);
    }
    if (options_.dryRun) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::DryRun);
    }
    if (cancel.load()) {
        comm.EthernetDisconnect();
        return finish(DeviceOutcome::NotDone);
    }
    // Messages from connecting are cleared here, so a save failure's reason holds only what was
    // shown during the save.
    host.Forget();
    const ProductDataStruct before = record;
    // What the device held goes into the history first; it records the new image once the
    // device took it.
    const HistorySaveResult saved =
        SaveWithHistory(options_.history, options_.requester, before, updated, text, [&] {
            // `comm` was built over `record`, so the new image has to be copied into it before the
            // link manager saves.
            record = updated;  // what the link manager saves
            return comm.EthernetSaveConfig();
        });
    comm.EthernetDisconnect();
    if (saved.status == HistorySaveStatus::HistoryRefused)
        return finish(DeviceOutcome::Failed, texts::HistoryRefusal(saved.why, lookup));
    if (saved.status == HistorySaveStatus::SaveFailed)
        return finish(DeviceOutcome::Failed, host.Reason(lookup(texts::kSaveFailed)));
    if (saved.status == HistorySaveStatus::RecordAfterFailed)
        return finish(DeviceOutcome::Failed, texts::HistoryAfterSaveFailure(saved.why, lookup));
    // A cancel arriving after the save still reports Saved, because the device took the image and
    // only the check is skipped.
    if (!options_.verify || cancel.load())
        return finish(DeviceOutcome::Saved);
    // A device whose `ip` changed (by its row or by the file) comes back at the new address.
    const bool moved = updated.GetIp() != before.GetIp();
    Verify(moved ? DottedText(updated.GetIp()) : row.addressText, updated, report, cancel);
    return finish(report.outcome, report.reason);
}

void FleetApply::Verify(const std::string& target, const ProductDataStruct& saved,
                        DeviceReport& report, const std::atomic<bool>& cancel) {
    // `untilDeadline` clamps every wait to what is left: a 2000 ms retry with 500 ms left waits
    // 500 ms, and a passed deadline waits 0.
    const auto deadline = Clock::now() + options_.verifyTimeout;
    const auto untilDeadline = [&](std::chrono::milliseconds wanted) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return std::max(std::chrono::milliseconds(0), std::min(wanted, left));
    };
    // The new image may carry a new password.
    DeviceHost host(saved.GetTelnetPw(), options_.lookup);
    std::string lastReason;
    // A cancel during either wait reports Saved: the image was taken, but the check was not
    // completed.
    if (!WaitUnlessCancelled(untilDeadline(options_.verifyFirstWait), cancel)) {
        report.outcome = DeviceOutcome::Saved;
        return;
    }
    while (Clock::now() < deadline) {
        // The messages are cleared for each attempt, so `lastReason` comes only from the latest
        // one.
        host.Forget();
        ProductDataStruct back;
        CommTools comm(back, LinkFor(target));
        comm.InitSerial(host);
        const EthernetConnectResult connected = comm.EthernetConnect(target);
        // Connecting fills `back`, the record `comm` is bound to. Nothing further is sent, so the
        // link is closed at once.
        comm.EthernetDisconnect();
        if (connected == EthernetConnectResult::Connected) {
            // Another device may have taken the address meanwhile (two devices given one ip).
            if (back.GetProductInfo() != saved.GetProductInfo()) {
                report.outcome = DeviceOutcome::Failed;
                report.reason =
                    texts::AnotherDeviceAnswered(target, MacText(back.GetMac()), options_.lookup);
                return;
            }
            // An empty list of differences between the saved image and what the device holds now
            // means the device took the image as sent.
            const ChangeList differs =
                ChangeList::Between(saved, back, DeviceText(options_.deviceCodePage));
            if (differs.Empty()) {
                report.outcome = DeviceOutcome::Verified;
                return;
            }
            std::string keys;
            for (const FieldChange& change : differs.Changes()) {
                report.differing.push_back(change.key);
                keys += (keys.empty() ? "" : ", ") + change.key;
            }
            report.outcome = DeviceOutcome::Failed;
            report.reason = texts::CameBackDifferentIn(keys, options_.lookup);
            return;
        }
        lastReason = ConnectReason(connected, host);
        if (connected == EthernetConnectResult::PasswordRefused)
            break;  // it is back, and trying again would not change its mind
        if (!WaitUnlessCancelled(untilDeadline(options_.verifyRetry), cancel)) {
            report.outcome = DeviceOutcome::Saved;
            return;
        }
    }
    // The loop ends here either when the deadline passes or when the password is refused. If the
    // deadline passed before any attempt, `lastReason` is empty.
    report.outcome = DeviceOutcome::Failed;
    report.reason = texts::NotComeBackAt(target, lastReason, options_.lookup);
}

// The file's messages say why it could not be read, and no load is tried.
ConfigFileCheck CheckConfigFile(const ConfigFileRead& file, const std::string& codePage,
                                TextLookup lookup) {
    ConfigFileCheck check;
    if (!file.Ok()) {
        check.messages = texts::ConfigFileReadMessages(file, lookup);
        return check;
    }
    // Builds a record whose product information names the file's model, so LoadConfigFile will
    // read the file against a model it recognises.
    const std::string model = ConfigDocumentModelName(file.bytes);
    // A record of the model the file names, so that the reader takes the file as its own.
    ProductInfoBlock block{};
    const DeviceText text(codePage);
    const std::string company = "Quorvel";
    const std::string name = text.FromUtf8(model, layout::kModelLen - 1);
    std::memcpy(block.data() + layout::kCompany, company.data(), company.size());
    std::memcpy(block.data() + layout::kModel, name.data(), name.size());
    check.record.SetProductInfo(block);
    // If the named model is not recognised, the first catalogue model stands in, and the load
    // decides what to report about the file.
    if (check.record.CheckModel() != 0) {
        // Not a model of ours by name: the reader decides what to say about the file.
        ProductInfoBlock fallback{};
        const std::string_view known = ModelCatalogue.front();
        std::memcpy(fallback.data() + layout::kCompany, company.data(), company.size());
        std::memcpy(fallback.data() + layout::kModel, known.data(), known.size());
        check.record.SetProductInfo(fallback);
        check.record.CheckModel();
    }
    const ConfigLoadResult result = LoadConfigFile(check.record, file, codePage);
    check.ok = result.Ok();
    check.status = result.status;
    check.notes = result.notes;
    check.given = result.given;
    // Messages are filled only on failure, while notes and given fields are copied either way.
    if (!check.ok)
        check.messages = texts::ConfigLoadMessages(result, lookup);
    return check;
}

std::vector<std::string> FileValueProblems(const ConfigFileCheck& file,
                                           const std::vector<TargetRow>& rows,
                                           const std::string& codePage) {
    const DeviceText text(codePage);
    std::vector<std::string> problems;
    for (const FileValueNote& note : file.notes) {
        // A note is excused only when every row sets that same field and index itself. With no
        // rows, every note counts as a problem.
        const bool everyRowGivesIt =
            !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const TargetRow& row) {
                return std::any_of(row.values.Values().begin(), row.values.Values().end(),
                                   [&](const FieldAssignment& value) {
                                       return value.ref.field == note.ref.field &&
                                              value.ref.index == note.ref.index;
                                   });
            });
        if (!everyRowGivesIt)
            problems.push_back(note.ref.Key() + ": " + FileNoteText(note, file.record, text));
    }
    return problems;
}

std::vector<std::string> CutOffProblems(const ConfigFileCheck& file,
                                        const std::vector<TargetRow>& rows, TextLookup lookup) {
    std::vector<std::string> problems;
    const auto add = [&](std::string problem) {
        if (std::find(problems.begin(), problems.end(), problem) == problems.end())
            problems.push_back(std::move(problem));
    };
    for (const TargetRow& row : rows) {
        // Each row is judged on the file's record with that row's values over it. The given fields
        // are the file's plus the row's.
        ProductDataStruct after = file.record;
        row.values.ApplyTo(after);
        std::vector<FieldRef> given = file.given;
        for (const FieldAssignment& value : row.values.Values())
            given.push_back(value.ref);
        for (const CutOffRisk& risk : CutOffRisks(after, given, true)) {
            // Matching is by key alone, whatever the index. A risk coming from the row's own value
            // is prefixed with its address.
            const bool ownValue = std::any_of(
                row.values.Values().begin(), row.values.Values().end(),
                [&](const FieldAssignment& value) { return value.ref.field->key == risk.key; });
            // `add` drops exact repeats, so a risk that comes from the file alone is listed once
            // rather than once per row.
            add((ownValue ? row.addressText + ": " : std::string()) +
                texts::CutOffMessage(risk, lookup));
        }
    }
    return problems;
}

FleetRunCheck CheckFleetRun(const ConfigFileCheck& file, const std::string& fileName,
                            const TargetsFile& targets, const std::string& targetsName,
                            const std::string& codePage, TextLookup lookup) {
    FleetRunCheck check;
    for (const std::string& message : file.messages)
        check.problems.push_back(fileName + ": " + message);
    for (const TargetProblem& problem : targets.Problems())
        check.problems.push_back(targetsName + ": " + problem.Text(lookup));
    // Address clashes and file-value problems need the file's record, which only a file that
    // loaded has.
    if (file.ok) {
        for (const TargetProblem& problem :
             targets.NewAddressClashes(file.record.GetIp(), file.record.GetDhcp() != 0, lookup))
            check.problems.push_back(targetsName + ": " + problem.Text(lookup));
        // The file's values go to every device as the record stores them: one it would not
        // store as given is refused, as a cell of the targets is.
        for (const std::string& problem : FileValueProblems(file, targets.Rows(), codePage))
            check.problems.push_back(fileName + ": " + problem);
    }
    // Cut-off risks are looked for only when nothing else is wrong.
    if (check.problems.empty())
        check.cutOffs = CutOffProblems(file, targets.Rows(), lookup);
    return check;
}

}  // namespace tunewise
