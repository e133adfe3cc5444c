// The XML configuration reader on whole files: the input is the file. The reader takes a path,
// so the bytes go into an in-memory file that is opened through /proc/self/fd. A file that
// loads is written back out, loaded into a fresh copy and written again: the two texts must
// be the same, and the change list of the import must be buildable.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "FuzzRecord.h"
#include "app/ChangeList.h"
#include "configfile/ConfigFile.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace {

using namespace tunewise;

// One in-memory file for the whole run, rewritten for each input.
class InputFile {
  public:
    InputFile() : fd_(memfd_create("tunewise-fuzz-config", MFD_CLOEXEC)) {
        fuzz::Check(fd_ >= 0, "memfd_create works");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Write(const std::uint8_t* data, std::size_t size) {
        fuzz::Check(::ftruncate(fd_, 0) == 0, "the in-memory file can be emptied");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            fuzz::Check(n > 0, "the in-memory file takes the input");
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

  private:
    int fd_;
    std::string path_;
};

// A connected record whose image went once through the tool's own file, so that every field
// holds a value the reader keeps (a fresh image's zeros are below several fields' ranges and
// come back clamped, which would tell nothing about the file being fuzzed).
ProductDataStruct SettledRecord(InputFile& file) {
    ProductDataStruct record = fuzz::ConnectedRecord();
    const std::string text = ConfigFileText(record);
    const std::string& path =
        file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    fuzz::Check(LoadConfigFile(record, path).Ok(), "the tool reads its own file");
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    static const ProductDataStruct connected = SettledRecord(file);
    static const DeviceText text{std::string(settings::kDefaultDeviceCodePage)};

    const std::string& path = file.Write(data, size);
    ConfigFileModelName(path);

    ProductDataStruct record = connected;
    const ConfigLoadResult result = LoadConfigFile(record, path);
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
    file.Write(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    ProductDataStruct reread = connected;
    const ConfigLoadResult again = LoadConfigFile(reread, path);
    fuzz::Check(again.Ok(), "the tool reads the file it wrote");
    const std::string rewritten = ConfigFileText(reread);
    if (rewritten != written)
        std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", written.c_str(),
                     rewritten.c_str());
    fuzz::Check(rewritten == written, "writing, reading and writing again is stable");
    return 0;
}
