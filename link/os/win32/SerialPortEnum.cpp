#include "link/os/SerialPortEnum.h"

#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tunewise {

namespace {

// The device interface class of serial ports.
constexpr GUID kSerialPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
// Enough for nearly every property text; a longer one is read again at its size.
constexpr DWORD kPropertyBuffer = 256;

struct DeviceSetDeleter {
    void operator()(HDEVINFO set) const { ::SetupDiDestroyDeviceInfoList(set); }
};
using DeviceSet = std::unique_ptr<void, DeviceSetDeleter>;

std::string Failure(const char* what, DWORD error) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed. (err=%lx)", what, error);
    return text;
}

// One text property of a device; nothing when the device does not have it.
bool ReadProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property, std::string& value) {
    std::string buffer(kPropertyBuffer, '\0');
    DWORD needed = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::SetupDiGetDeviceRegistryPropertyA(set, &device, property, nullptr,
                                                reinterpret_cast<BYTE*>(buffer.data()),
                                                static_cast<DWORD>(buffer.size()), &needed)) {
            // The stored text normally ends in its NUL; it is cut there (or at the end).
            buffer.resize(std::min<std::size_t>(needed, buffer.size()));
            value = buffer.substr(0, buffer.find('\0'));
            return true;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())
            return false;
        buffer.assign(needed, '\0');
    }
    return false;
}

// The device interface path of one interface entry, with the device it belongs to. The detail
// record's size field is the size of the record's fixed part in this build (it differs
// between 32-bit and 64-bit Windows); the room for the path is asked for, not guessed.
bool ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry, std::string& path,
                       SP_DEVINFO_DATA& device) {
    DWORD needed = 0;
    if (!::SetupDiGetDeviceInterfaceDetailA(set, &entry, nullptr, 0, &needed, nullptr) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    needed = std::max<DWORD>(needed, sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A));
    // Whole DWORDs keep the record aligned.
    std::vector<DWORD> storage((needed + sizeof(DWORD) - 1) / sizeof(DWORD) + 1);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    device = SP_DEVINFO_DATA{};
    device.cbSize = sizeof device;
    if (!::SetupDiGetDeviceInterfaceDetailA(set, &entry, detail,
                                            static_cast<DWORD>(storage.size() * sizeof(DWORD)),
                                            nullptr, &device))
        return false;
    path = detail->DevicePath;
    return true;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ListSerialPorts(std::vector<SerialPortInfo>& list) {
    list.clear();
    const HDEVINFO handle = ::SetupDiGetClassDevsA(&kSerialPortInterface, nullptr, nullptr,
                                                   DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (handle == INVALID_HANDLE_VALUE)
        return Failure("SetupDiGetClassDevs", ::GetLastError());
    const DeviceSet set(handle);

    std::string error;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA entry{};
        entry.cbSize = sizeof entry;
        if (!::SetupDiEnumDeviceInterfaces(handle, nullptr, &kSerialPortInterface, index, &entry)) {
            const DWORD code = ::GetLastError();
            if (code != ERROR_NO_MORE_ITEMS)
                error = Failure("SetupDiEnumDeviceInterfaces", code);
            break;
        }
        SerialPortInfo info;
        SP_DEVINFO_DATA device{};
        if (!ReadInterfacePath(handle, entry, info.devicePath, device)) {
            error = Failure("SetupDiGetDeviceInterfaceDetail", ::GetLastError());
            break;
        }
        // A port whose names cannot be read is left out.
        if (!ReadProperty(handle, device, SPDRP_FRIENDLYNAME, info.friendlyName) ||
            !ReadProperty(handle, device, SPDRP_DEVICEDESC, info.description))
            continue;
        std::string location;
        info.isUsb = ReadProperty(handle, device, SPDRP_LOCATION_INFORMATION, location) &&
                     location.starts_with("USB");
        list.push_back(std::move(info));
    }

    // A device without a description of its own is described by its friendly name without
    // the port name in parentheses.
    for (SerialPortInfo& info : list) {
        if (!info.description.empty())
            continue;
        std::string text = info.friendlyName;
        if (const auto open = text.find('('); open != std::string::npos && open > 0)
            text.resize(open);
        info.description = Trimmed(text);
    }
    return error;
}

}  // namespace tunewise
