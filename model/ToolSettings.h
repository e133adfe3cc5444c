// Settings of the tool itself, fixed at build time and kept in this one place.
// Run-time options override only what the command line names.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

// The largest configuration file import, diff and the window's import read; a larger file
// is refused unread. An exported file is a few kilobytes.
inline constexpr std::size_t kConfigFileMaxBytes = 1024 * 1024;

// Network defaults; the programs' options replace them.
inline constexpr std::string_view kDiscoveryAddress = "255.255.255.255";
inline constexpr unsigned short kDiscoveryPort = 55000;
inline constexpr unsigned short kSessionTcpPort = 23;

// Firmware block key: entry (block number mod 128) is added to every payload byte of a firmware
// block after its CRC has been computed. The devices' boot loader holds the same 128 bytes and
// subtracts them again, so this table must match the boot loader of the target devices; the
// simulated boot loader reads it from here as well. Replace it here, and only here, with the
// boot loader's table when building for real devices.
inline constexpr std::array<std::uint8_t, 128> kBlockKeyTable = {
    0x9D, 0xAB, 0xA3, 0xD8, 0x7F, 0xAC, 0xF3, 0xA0, 0x6B, 0xCA, 0xE7, 0x04, 0x19, 0xC0, 0xAE, 0x57,
    0x4B, 0xEA, 0x42, 0x5F, 0x50, 0x43, 0xC6, 0x05, 0x1F, 0x78, 0xF4, 0x4B, 0x89, 0x35, 0x52, 0xBD,
    0xB9, 0x38, 0xE2, 0x6C, 0xA2, 0x59, 0x73, 0xFF, 0x97, 0x94, 0x8C, 0xD8, 0xFC, 0x17, 0xF5, 0xC1,
    0x57, 0x19, 0x8C, 0x94, 0xC9, 0x97, 0xA1, 0x08, 0xD2, 0x05, 0x25, 0x41, 0x0B, 0xF8, 0x73, 0x0E,
    0x35, 0x3A, 0x80, 0xB4, 0xC8, 0x72, 0xAB, 0x31, 0x40, 0xE7, 0x57, 0x93, 0x09, 0x9A, 0xF2, 0xFC,
    0x3A, 0x2A, 0x84, 0x40, 0x6F, 0xB3, 0x4C, 0x76, 0xB1, 0x5F, 0x0D, 0xA4, 0xB9, 0xE7, 0x31, 0xEF,
    0x45, 0xCE, 0xE5, 0xA3, 0xA6, 0xE5, 0xB3, 0x90, 0x0A, 0x9E, 0xE7, 0x41, 0x25, 0x3B, 0x97, 0x43,
    0x3C, 0x4D, 0xD9, 0xE7, 0x91, 0x73, 0xFB, 0x95, 0x4B, 0xE0, 0xF4, 0x43, 0x81, 0xEF, 0x15, 0x72,
};

// Line speed of the serial configuration protocol.
inline constexpr unsigned kConfigBaudRate = 9600;

// The longest a whole configuration save may take before it fails with the save's time-out
// message, however often the device sends bytes meanwhile. A legitimate save takes about
// 3 s at most: seven frames of 132 bytes at 9,600 bit/s in two writes 50 ms apart, and the
// device's answer to each; this is ten times that.
inline constexpr std::chrono::milliseconds kSaveTimeLimit{30'000};

// The longest any other whole link operation may take before it fails with its time-out
// message: a serial connect with its handshake, an Ethernet connect with its login, a load of
// the product information or of the configuration; however often the device sends bytes
// meanwhile. The longest legitimate one, a serial connect whose device answers the last of the
// wake-up's sync bytes (3 s) and then sends both loads at 9,600 bit/s, takes about 5 s.
inline constexpr std::chrono::milliseconds kOperationTimeLimit{30'000};

// Firmware download over serial: line speed of the boot loader, and the largest image file
// the operator may load in place of a built-in image.
inline constexpr unsigned kFirmwareBaudRate = 115200;
inline constexpr std::uint32_t kFirmwareFileMaxBytes = 512 * 1024;

}  // namespace tunewise::settings
