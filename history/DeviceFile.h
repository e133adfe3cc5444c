// The device file of the configuration history: one text file per device, named by its MAC,
// that a `git diff` reads field by field and that gives back every byte of the configuration
// image but the device password.
//
//   # Tunewise configuration history: one device's configuration
//   # company=...            the product information, for people (the MAC is read back)
//   # model=QVL-VKT-A2704
//   # mac=00:11:22:33:44:55
//   # serial=...
//   codepage=CP1252          the device texts' code page the values below are written in
//   paraID=0x0001            one line per field of the field table, in its order, in the
//   ver=1.05                 text form `show` prints and `set` takes
//   ...
//   telnetpw=********        the password: never written, always this mask
//   ...
//   bytes.bps[2]=00e10000    a field whose value the text form cannot carry exactly (a byte
//                            the device holds out of range, text after its end): its bytes
//   unowned=0000...          the image's bytes that no field owns, in the order of their offsets
//
// The reader takes outside input: it checks every line and says which one it refuses and why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

// The largest device file the reader takes.
inline constexpr std::size_t kDeviceFileMaxSize = 64 * 1024;

// What one version of a device holds.
struct DeviceFileContent {
    Mac mac{};
    // The device texts' code page the file was written with.
    std::string codePage;
    // The product information lines (key, value in UTF-8), for people only: a restore never
    // writes the product information, which is the device's own.
    std::vector<std::pair<std::string, std::string>> product;
    // The configuration image, byte for byte, except the password's bytes, which are zero.
    ConfigImage image{};

    bool operator==(const DeviceFileContent&) const = default;
};

// Why a file was refused: the line (1 first; 0 for the file as a whole) and a one-line reason.
struct DeviceFileError {
    std::size_t line = 0;
    std::string reason;

    // "line 12: ..." or the reason alone for the whole file.
    std::string Text() const;
};

struct DeviceFileRead {
    std::optional<DeviceFileContent> content;  // nothing when refused
    DeviceFileError error;
};

// The file's name for a device: "00-11-22-33-44-55.conf", lower-case hex.
std::string DeviceFileName(const Mac& mac);
// The MAC a file name stands for; nothing for any other name.
std::optional<Mac> MacOfDeviceFileName(std::string_view name);

// The file of a device's record, its texts read in `text`'s code page. The password is masked.
std::string WriteDeviceFile(const ProductDataStruct& record, const DeviceText& text);
// The content of a record as the file carries it (the password's bytes zero).
DeviceFileContent ContentOfRecord(const ProductDataStruct& record, const DeviceText& text);

// Reads a file written by WriteDeviceFile, or by hand; refuses anything else.
DeviceFileRead ReadDeviceFile(std::string_view file);

// Puts every byte of the version's configuration image into the device's record, except the
// password's, which stay the device's. The product information is not touched.
void ApplyVersion(const DeviceFileContent& version, ProductDataStruct& device);

}  // namespace tunewise
