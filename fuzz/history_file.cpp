// A device file of the configuration history, as read from a repository people may edit. A
// file that is taken must be written again as a file that gives back the same image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "history/DeviceFile.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

using namespace tunewise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const DeviceFileRead read = ReadDeviceFile(input);
    fuzz::Check(read.content.has_value() == read.error.reason.empty(),
                "a file is either taken or refused with a reason");
    if (!read.content) {
        fuzz::Check(read.error.reason.find('\n') == std::string::npos, "the reason is one line");
        return 0;
    }
    ProductDataStruct record;
    ApplyVersion(*read.content, record);
    record.SetTelnetPw("");
    const std::string again = WriteDeviceFile(record, DeviceText(read.content->codePage));
    const DeviceFileRead reread = ReadDeviceFile(again);
    fuzz::Check(reread.content.has_value(), "a written file is taken");
    fuzz::Check(reread.content->image == read.content->image, "the image survives writing");
    return 0;
}
