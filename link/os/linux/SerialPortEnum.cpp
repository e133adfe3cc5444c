/*
 * Lists the tty devices that udev knows, keeping only those that have a device node and a name and
 * that sit on hardware bound to a driver. For each one kept it fills a SerialPortInfo with the
 * model description, a friendly name ending in the parenthesised sysname, and whether the device
 * is on USB. The udev objects are released through UdevPtr when they go out of scope.
 */
#include "link/os/SerialPortEnum.h"

#include <libudev.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace tunewise {

namespace {

// One overload per udev type, so a single deleter type serves UdevPtr for the context, the
// enumeration and each device.
struct UdevDeleter {
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::string Failure(const char* what, int error) {
    char text[96];
    // The error goes out in hexadecimal, e.g. errno 12 prints "err=c".
    std::snprintf(text, sizeof text, "%s failed. (err=%x)", what, static_cast<unsigned>(error));
    return text;
}

std::string Property(udev_device* device, const char* key) {
    const char* value = udev_device_get_property_value(device, key);
    return value != nullptr ? value : "";
}

// The device's own words for itself: the hardware database's model name, else the model
// the device reports (udev writes its blanks as '_'), else a plain description.
std::string DescriptionOf(udev_device* device) {
    std::string text = Property(device, "ID_MODEL_FROM_DATABASE");
    if (text.empty()) {
        text = Property(device, "ID_MODEL");
        for (char& c : text) {
            if (c == '_')
                c = ' ';
        }
    }
    return text.empty() ? "Serial Port" : text;
}

// A tty of real hardware has a parent device bound to a driver; a serial-core port that
// the driver found no UART behind reports type 0.
bool IsHardwarePort(udev_device* device) {
    udev_device* parent = udev_device_get_parent(device);
    if (parent == nullptr || udev_device_get_driver(parent) == nullptr)
        return false;
    const char* type = udev_device_get_sysattr_value(device, "type");
    return type == nullptr || std::string(type) != "0";
}

}  // namespace

std::string ListSerialPorts(std::vector<SerialPortInfo>& list) {
    list.clear();
    UdevPtr<udev> context(udev_new());
    if (!context)
        return Failure("udev_new", errno);
    UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration)
        return Failure("udev_enumerate_new", errno);
    int result = udev_enumerate_add_match_subsystem(enumeration.get(), "tty");
    // These udev calls return a negative errno, so it is negated for Failure.
    if (result < 0)
        return Failure("udev_enumerate_add_match_subsystem", -result);
    result = udev_enumerate_scan_devices(enumeration.get());
    if (result < 0)
        return Failure("udev_enumerate_scan_devices", -result);

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        const char* syspath = udev_list_entry_get_name(entry);
        UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), syspath));
        if (!device) {
            if (errno == ENODEV || errno == ENOENT)
                continue;  // gone since the scan
            // Any other failure ends the listing; the records pushed so far stay in `list`.
            return Failure("udev_device_new_from_syspath", errno);
        }
        const char* node = udev_device_get_devnode(device.get());
        const char* name = udev_device_get_sysname(device.get());
        // Entries without a device node or a sysname, or without a driver-bound parent, are
        // skipped.
        if (node == nullptr || name == nullptr || !IsHardwarePort(device.get()))
            continue;
        SerialPortInfo info;
        info.devicePath = node;
        info.description = DescriptionOf(device.get());
        // Built so that PortNameOf reads the name back, e.g. "FT232R USB UART (ttyUSB0)" gives
        // "ttyUSB0".
        info.friendlyName = info.description + " (" + name + ")";
        // Either the ID_BUS property or any ancestor in the usb subsystem marks the port as USB.
        info.isUsb =
            Property(device.get(), "ID_BUS") == "usb" ||
            udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", nullptr) != nullptr;
        list.push_back(std::move(info));
    }
    return {};
}

}  // namespace tunewise
