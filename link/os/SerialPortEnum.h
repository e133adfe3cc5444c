// The serial ports present on this machine, found through udev: tty devices that belong to
// real hardware. Nothing is opened or probed.
#pragma once

#include <string>
#include <vector>

namespace tunewise {

struct SerialPortInfo {
    std::string devicePath;    // the device node, e.g. /dev/ttyUSB0
    std::string friendlyName;  // e.g. "FT232R USB UART (ttyUSB0)": ends in the port name
    bool isUsb = false;        // the port sits on a USB device
    std::string description;   // the device's own description, e.g. "FT232R USB UART"
};

// Empties `list` and fills it in the order udev enumerates the ports. Returns an empty text
// on success, else the reason the enumeration failed (records found before stay listed).
std::string ListSerialPorts(std::vector<SerialPortInfo>& list);

// The port name a friendly name carries in parentheses ("COM12", "ttyUSB0"); empty if none.
std::string PortNameOf(const std::string& friendlyName);

}  // namespace tunewise
