// The text forms of addresses, MACs and versions, written in one place for every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/ProductDataStruct.h"

namespace tunewise {

// "192.168.0.1".
std::string DottedText(const Ipv4& address);
// Strict dotted quad: four decimal octets 0-255, no blanks, no leading sign; nothing otherwise.
std::optional<Ipv4> ParseDotted(std::string_view text);

// "12:34:56:78:90:AB".
std::string MacText(const Mac& mac);
// "00:1B:51:27:04:01" (or with '-'), either case; nothing otherwise.
std::optional<Mac> ParseMac(std::string_view text);

// A firmware version word as the device means it, each byte two hex digits: 0x0105 is "1.05".
std::string VersionText(std::uint16_t version);

}  // namespace tunewise
