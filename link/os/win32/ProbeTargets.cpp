#include "link/os/ProbeTargets.h"

#include <iphlpapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tunewise {

namespace {

std::string Utf8(const wchar_t* text) {
    if (text == nullptr || *text == L'\0')
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.resize(static_cast<std::size_t>(size) - 1);  // the closing zero
    return converted;
}

// The adapters with their IPv4 addresses, in a buffer the list's entries point into (empty
// when the system gives none).
std::vector<std::uint8_t> AdapterList() {
    constexpr ULONG kFlags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<std::uint8_t> buffer;
    // The list may grow between asking its size and taking it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        buffer.assign(size, 0);
        const ULONG result =
            ::GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                   reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        if (result == ERROR_SUCCESS)
            return buffer;
        if (result != ERROR_BUFFER_OVERFLOW)
            break;
    }
    return {};
}

}  // namespace

std::vector<InterfaceBroadcast> ProbeTargets::InterfaceBroadcasts() {
    std::vector<InterfaceBroadcast> found;
    std::vector<std::uint8_t> buffer = AdapterList();
    if (buffer.empty())
        return found;
    for (const auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const SOCKADDR* socketAddress = unicast->Address.lpSockaddr;
            if (socketAddress == nullptr || socketAddress->sa_family != AF_INET)
                continue;
            // A /31 or /32 network has no broadcast address of its own.
            const unsigned prefix = unicast->OnLinkPrefixLength;
            if (prefix > 30)
                continue;
            const std::uint32_t host =
                ntohl(reinterpret_cast<const sockaddr_in*>(socketAddress)->sin_addr.s_addr);
            const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
            in_addr address{};
            address.s_addr = htonl(host | ~mask);
            const bool known = std::any_of(found.begin(), found.end(), [&](const auto& other) {
                return other.address.s_addr == address.s_addr;
            });
            if (known)
                continue;
            // The name the operator sees in the system's settings ("Ethernet 2"), else the
            // adapter's own id.
            std::string name = Utf8(adapter->FriendlyName);
            if (name.empty() && adapter->AdapterName != nullptr)
                name = adapter->AdapterName;
            found.push_back({std::move(name), address});
        }
    }
    return found;
}

}  // namespace tunewise
