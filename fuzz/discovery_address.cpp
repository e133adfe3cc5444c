// Discovery destinations as an operator writes them (a dotted address or a CIDR range). A
// destination taken must name a range no wider than /16, written back as text that names the
// same range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "link/codec/DiscoveryAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tunewise;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto destination = ParseDiscoveryAddress(text, error);
    fuzz::Check(DiscoveryAddressError(text).has_value() == !destination.has_value(),
                "the error check agrees with the parser");
    if (!destination) {
        fuzz::Check(!error.empty(), "a refused destination says why");
        return 0;
    }
    fuzz::Check(destination->first <= destination->last, "a range runs upwards");
    fuzz::Check(destination->Count() >= 1 && destination->Count() <= 65536,
                "a range holds at most a /16");
    fuzz::Check(destination->prefix >= DiscoveryAddress::kWidestPrefix && destination->prefix <= 32,
                "the prefix is between /16 and /32");
    std::string again;
    const auto reread = ParseDiscoveryAddress(destination->Text(), again);
    fuzz::Check(reread.has_value(), "the text form of a destination is a destination");
    fuzz::Check(reread->first == destination->first && reread->last == destination->last &&
                    reread->prefix == destination->prefix && reread->range == destination->range,
                "the text form names the same destination");
    return 0;
}
