// What the link operations need of whoever runs them: somewhere to post their messages,
// a way to show the operator a message, the device password, and a pause that lets the
// host keep its display alive. The window, the command line and the tests each supply one.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "link/codec/FoundDevice.h"
#include "model/TextLookup.h"

namespace tunewise {

enum LinkMessage : unsigned {
    WM_DEVICE_FOUND = 0x401,
    WM_CONFIG_LOADED = 0x40A,
    WM_SERIAL_DATA = 0x40D,
    WM_PROGRESS_STEP = 0x464,
    WM_LINK_FAILED = 0x465,
};

// A message's payload: nothing, or the device a discovery answer describes (by value).
using LinkPayload = std::variant<std::monostate, FoundDevice>;

class LinkHost {
  public:
    virtual ~LinkHost() = default;

    // Thread-safe and never waits for the receiver.
    virtual void Post(LinkMessage message, LinkPayload payload = {}) = 0;
    // Shows a message the operator must see; returns when it has been seen.
    virtual void ShowMessage(const std::string& text) = 0;
    // The device password, or nothing when the operator cancelled.
    virtual std::optional<std::string> AskPassword() = 0;
    // Every fixed pause of the protocols goes through here.
    virtual void Pause(int milliseconds) = 0;
    // The language the operator reads what ShowMessage shows in: the link looks up each of
    // its texts before it joins a value to it. As written unless the host says otherwise.
    virtual TextLookup Lookup() const { return {}; }
};

}  // namespace tunewise
