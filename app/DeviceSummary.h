// The connected device in a few lines of text: its identity (model, serial number, MAC,
// firmware, description), how it is reached, and a summary of its settings, the fields as
// `show` writes them. The window's INFO box shows it and copies it to the clipboard.
#pragma once

#include <string>

#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

// `link` says how the device is reached ("Ethernet 192.168.0.10:23", "Serial /dev/ttyUSB0").
// Secrets are masked.
std::string DeviceSummary(const ProductDataStruct& record, const DeviceText& text,
                          const std::string& link);

}  // namespace tunewise
