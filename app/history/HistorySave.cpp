/*
 * Builds the messages of history versions and wraps each save between two history records: what
 * the device held is recorded first, the save runs only when that worked, and what it got is
 * recorded after a successful save. Requester carries the tool, command, host and user that every
 * message names; host and user come from the system through Plain. The reading side resolves
 * revisions, loads a device's versions with the changes between neighbours, and turns a stored
 * device file back into a record for those comparisons.
 */
#include "app/history/HistorySave.h"

#include <algorithm>

#include "app/ChangeList.h"
#include "app/DeviceLink.h"
#include "app/history/SystemNames.h"
#include "model/ToolVersion.h"

namespace tunewise {

namespace {

// A name from the system or the environment, on one line of printable ASCII: what cannot be
// shown as it is becomes '?'.
std::string Plain(std::string_view name, std::string_view fallback) {
    // Only the first 64 bytes are looked at; spaces count as unprintable too, so `my host` becomes
    // `my?host`, and an empty result gives the fallback.
    std::string plain;
    for (const char c : name.substr(0, 64)) {
        const auto byte = static_cast<unsigned char>(c);
        plain += byte > 0x20 && byte < 0x7f ? c : '?';
    }
    return plain.empty() ? std::string(fallback) : plain;
}

std::string HostName() {
    return Plain(SystemHostName(), "unknown-host");
}

std::string UserName() {
    return Plain(SystemUserName(), "unknown-user");
}

// Backup, and any value outside the enum, fall through to `backup`.
std::string_view StageWord(SaveStage stage) {
    switch (stage) {
        case SaveStage::Before:
            return "before";
        case SaveStage::Saved:
            return "saved";
        case SaveStage::Backup:
            break;
    }
    return "backup";
}

// An empty reason is replaced, so `why` is never empty when a history failure is reported.
std::string Reason(const HistoryError& error) {
    return error.reason.empty() ? "the history gave no reason" : error.reason;
}

}  // namespace

Requester Requester::Here(std::string tool, std::string command) {
    return Requester{std::move(tool), std::move(command), HostName(), UserName()};
}

HistoryMessage VersionMessage(const Requester& requester, SaveStage stage,
                              const ChangeList* changes) {
    HistoryMessage message;
    message.subject = requester.tool + " " + requester.command + " by " + requester.user + "@" +
                      requester.host + ": " + std::string(StageWord(stage));
    message.tool = requester.tool + " " + std::string(settings::kToolVersion);
    message.command = requester.command;
    message.host = requester.host;
    message.user = requester.user;
    if (changes != nullptr) {
        const std::string text = changes->Text();
        // The change text is split at each LF, one line per entry: `a\nb\n` gives two lines with
        // no empty last one, while an empty line in the middle is kept.
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            message.changes.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return message;
}

HistorySaveResult SaveWithHistory(HistoryStore* history, const Requester& requester,
                                  const ProductDataStruct& loaded, const ProductDataStruct& updated,
                                  const DeviceText& text,
                                  const std::function<TransferResult()>& save) {
    HistorySaveResult result;
    // With no history the save is sent straight away and both version ids stay empty.
    if (history != nullptr) {
        // What the device held, unless the history already has it as the latest version.
        const HistoryResult<HistoryRecorded> before =
            history->Record(loaded, VersionMessage(requester, SaveStage::Before));
        // A refused first record returns before save() runs, so the device is not touched.
        if (!before.Ok()) {
            result.status = HistorySaveStatus::HistoryRefused;
            result.why = Reason(before.Error());
            return result;
        }
        // beforeVersion stays empty when the record made no new version.
        if (before->version)
            result.beforeVersion = before->version->id;
    }
    result.transfer = save();
    // A failed transfer keeps its value for the caller; the before-record stays in the history and
    // no after-record is made.
    if (result.transfer != TransferResult::Done) {
        result.status = HistorySaveStatus::SaveFailed;
        return result;
    }
    result.status = HistorySaveStatus::Saved;
    if (history != nullptr) {
        // The change list compares loaded with updated, not with anything read back from the
        // device.
        const ChangeList changes = ChangeList::Between(loaded, updated, text);
        const HistoryResult<HistoryRecorded> after =
            history->Record(updated, VersionMessage(requester, SaveStage::Saved, &changes));
        // The device already holds updated, so this is reported apart from a failed save.
        if (!after.Ok()) {
            result.status = HistorySaveStatus::RecordAfterFailed;
            result.why = Reason(after.Error());
        } else if (after->version) {
            result.afterVersion = after->version->id;
        }
    }
    return result;
}

HistorySaveResult SaveWithHistory(HistoryStore* history, const Requester& requester,
                                  DeviceLink& link, ProductDataStruct& record,
                                  const ProductDataStruct& loaded, const ProductDataStruct& updated,
                                  const DeviceText& text) {
    // The link's record is overwritten only inside save(), after the before-record succeeded; when
    // the history refuses, it keeps its old content.
    return SaveWithHistory(history, requester, loaded, updated, text, [&] {
        record = updated;
        return link.Save();
    });
}

HistoryResult<HistoryLoaded> LoadRevision(HistoryStore& history, std::string_view revision) {
    HistoryResult<HistoryVersion> version = history.Resolve(revision);
    if (!version.Ok())
        return version.Error();
    return history.Load(*version);
}

HistoryResult<std::vector<DeviceVersion>> DeviceVersions(HistoryStore& history, const Mac& mac,
                                                         std::size_t limit, const DeviceText& text,
                                                         std::stop_token stop) {
    // One more than asked for: the oldest one given is compared with the version before it.
    HistoryResult<std::vector<HistoryVersion>> log = history.Log(mac, limit == 0 ? 0 : limit + 1);
    if (!log.Ok())
        return log.Error();
    std::vector<std::optional<ProductDataStruct>> records;
    records.reserve(log->size());
    for (const HistoryVersion& version : *log) {
        if (stop.stop_requested())
            return HistoryError{HistoryError::Kind::Io, "the reading of the history was stopped"};
        const HistoryResult<HistoryLoaded> loaded = history.Load(version);
        // A version whose file cannot be loaded leaves a gap, which takes away only the changes
        // that need it; the listing goes on.
        records.push_back(loaded.Ok() ? std::optional(VersionRecord(loaded->content))
                                      : std::nullopt);
    }
    // given leaves out the extra version fetched above: with limit 3 and 4 logged versions,
    // entries 0 to 2 are returned and entry 2's changes come from record 3.
    const std::size_t given = limit == 0 ? log->size() : std::min(limit, log->size());
    std::vector<DeviceVersion> versions;
    versions.reserve(given);
    for (std::size_t n = 0; n < given; ++n) {
        DeviceVersion entry{std::move((*log)[n]), std::nullopt};
        // Versions are newest first, so version n's changes run from record n+1, the older one, to
        // record n; the oldest in the log gets none.
        if (n + 1 < records.size() && records[n] && records[n + 1])
            entry.changes = ChangeList::Between(*records[n + 1], *records[n], text);
        versions.push_back(std::move(entry));
    }
    return versions;
}

// The model is the last `model` entry of the product list; a model missing from ModelCatalogue, or
// none at all, is written as the catalogue's first. The info block starts zeroed, so every byte
// besides the model name and MAC stays zero.
ProductDataStruct VersionRecord(const DeviceFileContent& content) {
    std::string model;
    for (const auto& [key, value] : content.product) {
        if (key == "model")
            model = value;
    }
    const bool known =
        std::find(ModelCatalogue.begin(), ModelCatalogue.end(), model) != ModelCatalogue.end();
    const std::string_view name = known ? std::string_view(model) : ModelCatalogue.front();
    ProductInfoBlock info{};
    std::copy(name.begin(), name.end(), info.begin() + layout::kModel);
    std::copy(content.mac.begin(), content.mac.end(), info.begin() + layout::kMac);
    ProductDataStruct record;
    record.SetProductInfo(info);
    record.SetConfigImage(content.image);
    record.CheckModel();
    return record;
}

}  // namespace tunewise
