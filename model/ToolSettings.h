// Settings of the tool itself, fixed at build time and kept in this one place.
// Run-time options override only what the command line names.
#pragma once

#include <string_view>

namespace tunewise::settings {

// Password that the record takes for a device of unknown model.
inline constexpr std::string_view kDefaultDevicePassword = "9417";

// The maker's web address that ends the firmware-version refusal.
inline constexpr std::string_view kMakerWebAddress = "http://www.quorvel.example";

// Code page of the 8-bit texts held in the device (description, password, product texts).
inline constexpr std::string_view kDefaultDeviceCodePage = "CP1252";

// Identification texts written on the root element of an exported configuration file
// (MadeBy, e-mail, tel, web); no reader looks at them.
inline constexpr std::string_view kFileMadeBy = "VKT";
inline constexpr std::string_view kFileEmail = "support@quorvel.example";
inline constexpr std::string_view kFileTel = "+1-555-0100";
inline constexpr std::string_view kFileWeb = kMakerWebAddress;

// Network defaults; the programs' options replace them.
inline constexpr std::string_view kDiscoveryAddress = "255.255.255.255";
inline constexpr unsigned short kDiscoveryPort = 55000;
inline constexpr unsigned short kSessionTcpPort = 23;

}  // namespace tunewise::settings
