#include "history/HistoryStore.h"

namespace tunewise {

namespace {

HistoryError NotYet() {
    return {HistoryError::Kind::Io, "the configuration history is not available yet"};
}

}  // namespace

struct HistoryStore::State {
    std::filesystem::path directory;
    HistoryOptions options;
};

std::string HistoryMessage::Text() const {
    return subject;
}

std::filesystem::path HistoryStore::DefaultDirectory() {
    return {};
}

HistoryResult<HistoryStore> HistoryStore::Open(const std::filesystem::path&, HistoryOptions) {
    return NotYet();
}

HistoryStore::HistoryStore(std::unique_ptr<State> state) : state_(std::move(state)) {}
HistoryStore::HistoryStore(HistoryStore&&) noexcept = default;
HistoryStore& HistoryStore::operator=(HistoryStore&&) noexcept = default;
HistoryStore::~HistoryStore() = default;

const std::filesystem::path& HistoryStore::Directory() const {
    return state_->directory;
}

HistoryResult<HistoryRecorded> HistoryStore::Record(const ProductDataStruct&,
                                                    const HistoryMessage&) {
    return NotYet();
}

HistoryResult<std::vector<HistoryVersion>> HistoryStore::Log(std::optional<Mac>, std::size_t) {
    return NotYet();
}

HistoryResult<std::vector<HistoryVersion>> HistoryStore::Devices() {
    return NotYet();
}

HistoryResult<HistoryVersion> HistoryStore::Resolve(std::string_view) {
    return NotYet();
}

HistoryResult<HistoryLoaded> HistoryStore::Load(const HistoryVersion&) {
    return NotYet();
}

}  // namespace tunewise
