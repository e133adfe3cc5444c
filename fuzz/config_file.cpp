// The XML configuration reader on whole files: the input is the file's bytes, read as the
// reader reads a file it has taken in (the file checks before that have tests of their own).
// A file that loads is written back out, loaded into a fresh copy and written again: the two
// texts must be the same, and the change list of the import must be buildable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzRecord.h"
#include "app/ChangeList.h"
#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace {

using namespace tunewise;

// A connected record whose image went once through the tool's own file, so that every field
// holds a value the reader keeps (a fresh image's zeros are below several fields' ranges and
// come back clamped, which would tell nothing about the file being fuzzed).
ProductDataStruct SettledRecord() {
    ProductDataStruct record = fuzz::ConnectedRecord();
    fuzz::Check(LoadConfigDocument(record, ConfigFileText(record)).Ok(),
                "the tool reads its own file");
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ProductDataStruct connected = SettledRecord();
    static const DeviceText text{std::string(settings::kDefaultDeviceCodePage)};

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ConfigDocumentModelName(bytes);

    ProductDataStruct record = connected;
    const ConfigLoadResult result = LoadConfigDocument(record, bytes);
    if (!result.Ok()) {
        fuzz::Check(record == connected, "a file that does not load leaves the record as it was");
        return 0;
    }
    const ChangeList changes = ChangeList::Between(connected, record, text, result.notes);
    changes.Text();
    changes.Json();

    // What the tool writes of the loaded record, it reads back to the same record.
    const std::string written = ConfigFileText(record);
    fuzz::Check(!written.empty(), "a supported model is written");
    ProductDataStruct reread = connected;
    const ConfigLoadResult again = LoadConfigDocument(reread, written);
    fuzz::Check(again.Ok(), "the tool reads the file it wrote");
    const std::string rewritten = ConfigFileText(reread);
    if (rewritten != written)
        std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", written.c_str(),
                     rewritten.c_str());
    fuzz::Check(rewritten == written, "writing, reading and writing again is stable");
    return 0;
}
