// The one way the front ends talk to a device: connect, load, save and disconnect over the
// link the operator chose, without knowing which kind it is. One implementation per kind of
// link, over the CommTools façade; MakeDeviceLink picks it from the operator's choice. The
// link's own messages still go through the LinkHost the façade was given; what the front end
// says beyond them comes with the connect's outcome.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/CommTools.h"
#include "link/LinkResult.h"
#include "model/TextLookup.h"

namespace tunewise {

enum class LinkKind {
    Serial,    // a serial port, by the name the port list shows or a device path
    Ethernet,  // the device's TCP configuration session, by its IPv4 address
};

// What the operator chose: the kind of link and the port name or the address.
struct LinkChoice {
    LinkKind kind = LinkKind::Ethernet;
    std::string where;
};

enum class ConnectStatus {
    Connected,  // the record holds the device's product information and configuration
    Cancelled,  // the operator cancelled the password question
    Failed,
};

struct ConnectOutcome {
    ConnectStatus status = ConnectStatus::Failed;
    // The window's message box: the failure and, on further lines, what failed and what to do.
    // Empty when the link has already shown all there is to say, or when the operator
    // cancelled.
    std::string message;
    // The command line's message: the failure on one line, a cancelled login included (which
    // is a failed login there). Empty when the link has already shown all there is to say.
    std::string headline;
};

class DeviceLink {
  public:
    virtual ~DeviceLink() = default;

    // Opens the link and reads the device's product information and configuration into the
    // record. On anything but Connected the link is closed again.
    virtual ConnectOutcome Connect() = 0;
    // Loads the configuration again on the open link.
    virtual TransferResult Load() = 0;
    // Sends the record's configuration; the device then reboots.
    virtual TransferResult Save() = 0;
    virtual void Disconnect() = 0;
    // The line went away under the last operation (an adapter pulled): the link is closed and
    // must be connected again.
    virtual bool LineLost() const = 0;
    // The tool reaches the device over the settings a save changes, so that the device's
    // reboot can leave the tool cut off (CutOffRisks' `overEthernet`).
    virtual bool SaveCanCutOff() const = 0;
    // The status line's device: "<model> on <port> (Serial)", "<model> at <address> (Ethernet)".
    virtual std::string ConnectedText(std::string_view model) const = 0;
    // How the device is reached, for its summary: "Serial <port>", "Ethernet <address>:<port>".
    virtual std::string Name() const = 0;
};

// The link of the operator's choice over `comm`, which must outlive it; its texts in the
// language `lookup` looks them up in.
std::unique_ptr<DeviceLink> MakeDeviceLink(CommTools& comm, LinkChoice choice,
                                           TextLookup lookup = {});

}  // namespace tunewise
