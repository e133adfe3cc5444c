// The discovery answer decoder and what the front ends make of an answer. Input: one datagram
// as the socket delivers it (taken bytes cut to the answer's size, the whole length beside
// them). An answer becomes a device, a list row, the texts the command line prints and a
// transcript dump; the set of found devices lists it once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "app/JsonText.h"
#include "app/TerminalText.h"
#include "link/codec/DeviceListRow.h"
#include "link/codec/DiscoveryAnswer.h"
#include "link/codec/FoundDeviceSet.h"
#include "link/codec/HexDump.h"
#include "model/DeviceText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tunewise;
    static const DeviceText text("CP1252");
    const std::span<const std::uint8_t> datagram(data, size);
    const auto taken = datagram.first(std::min(size, DISCOVERY_ANSWER_SIZE));
    HexDumpLines(taken);

    const std::array<std::uint8_t, 4> sender = {192, 168, 0, 100};
    const auto device = DecodeDiscoveryAnswer(taken, size, sender);
    fuzz::Check(device.has_value() == (size == DISCOVERY_ANSWER_SIZE),
                "exactly the datagrams of an answer's size are answers");
    if (!device)
        return 0;
    fuzz::Check(device->address == sender, "the device is where the answer came from");
    fuzz::Check(std::equal(device->block.begin(), device->block.end(), data + 2),
                "the device block is the answer's bytes 2-129");

    const DeviceListRow row = DeviceListRow::From(*device);
    fuzz::Check(row.address == "192.168.0.100", "the row shows the sender");
    fuzz::Check(row.model.size() <= 46 && row.description.size() <= 30,
                "the row's texts end within the listed part of the block");
    for (const std::string& field : {row.model, row.description}) {
        const std::string utf8 = text.ToUtf8(field);
        TerminalText(utf8);
        JsonString(utf8);
    }

    FoundDeviceSet found;
    fuzz::Check(found.Add(*device), "a first answer is new");
    fuzz::Check(!found.Add(*device), "the same answer again is a repeat");
    FoundDevice elsewhere = *device;
    elsewhere.address[3] ^= 1;
    fuzz::Check(found.Add(elsewhere), "the same block from another address is another device");
    return 0;
}
