// Export of the record to an XML configuration file and import back.
//
// File layout (attributes in this order):
//   <Quorvel version MadeBy e-mail tel web>
//     <Product name paraID ver/>
//     <Config>
//       <Ethernet unicast unicastip unicycle> <Device0 dhcp ip submask gateway dlyT phyconf/>
//       <Serial> <Device0..3 bps data parity stop dlyT/>
//       <Gate> <Gate0..3 enable ethport timeout socktype multiconn fetmode fetdatasize
//                        fettimewait fetenddata0..fetenddata3/>
//       <Etc telnet telnetpw description/>
//
// Texts in the record are 8-bit text in the device code page; the file holds UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "link/LinkHost.h"
#include "model/ProductDataStruct.h"
#include "model/ToolSettings.h"

namespace tunewise {

// Results of LoadConfigFile besides 0 and -1.
inline constexpr int CFG_LOAD_NO_LIST = 0x8001;
inline constexpr int CFG_LOAD_BROKEN = 0x8002;
inline constexpr int CFG_LOAD_WRONG_MODEL = 0x8003;

// Result of SaveConfigFile when the file could not be written.
inline constexpr int CFG_SAVE_FAILED = -2;

// Writes the record to `path`. 0 when written; -1 for an unsupported model (nothing is
// written); CFG_SAVE_FAILED when the file could not be written, in which case a file that
// was there before is left as it was and `why` (when given) says what went wrong.
int SaveConfigFile(const ProductDataStruct& record, const std::filesystem::path& path,
                   std::string_view deviceCodePage = settings::kDefaultDeviceCodePage,
                   std::string* why = nullptr);

// The document SaveConfigFile writes, as UTF-8 text (empty for an unsupported model).
std::string ConfigFileText(const ProductDataStruct& record,
                           std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// Applies the settings of the file at `path` to the record. Returns 0, -1 (unsupported model,
// nothing read), CFG_LOAD_NO_LIST, CFG_LOAD_BROKEN or CFG_LOAD_WRONG_MODEL. The reader's own
// messages go to the host. The record changes only when the result is 0; on any other result
// it is as it was. `why` (when given) receives the XML parser's account of an unreadable file.
int LoadConfigFile(ProductDataStruct& record, const std::filesystem::path& path, LinkHost& host,
                   std::string_view deviceCodePage = settings::kDefaultDeviceCodePage,
                   std::string* why = nullptr);

}  // namespace tunewise
