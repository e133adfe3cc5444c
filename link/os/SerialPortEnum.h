// The serial ports present on this machine: on Linux the tty devices that udev knows to
// belong to real hardware, on Windows the devices of the serial-port interface class that
// the device-setup interface lists. Nothing is opened or probed.
#pragma once

#include <string>
#include <vector>

namespace tunewise {

struct SerialPortInfo {
    std::string devicePath;    // the device node (/dev/ttyUSB0) or device interface path
    std::string friendlyName;  // e.g. "FT232R USB UART (ttyUSB0)": ends in the port name
    bool isUsb = false;        // the port sits on a USB device
    std::string description;   // the device's own description, e.g. "FT232R USB UART"
};

// Empties `list` and fills it in the order the system enumerates the ports. Returns an empty text
// on success, else the reason the enumeration failed (records found before stay listed).
std::string ListSerialPorts(std::vector<SerialPortInfo>& list);

// The port name a friendly name carries in parentheses ("COM12", "ttyUSB0"); empty if none.
std::string PortNameOf(const std::string& friendlyName);

}  // namespace tunewise
