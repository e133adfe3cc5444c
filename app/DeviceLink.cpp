/*
 * Implements DeviceLink for serial and Ethernet links as thin wrappers over one CommTools. Each
 * link holds a reference to the façade, the port name or address, and a TextLookup for its texts.
 * MakeDeviceLink picks the serial one for LinkKind::Serial and the Ethernet one otherwise. Both
 * disconnect when Connect fails, so a caller has an open session only after Connected.
 */
#include "app/DeviceLink.h"

#include <utility>

#include "app/OperatorTexts.h"
#include "model/ToolSettings.h"

namespace tunewise {

namespace {

class SerialLink final : public DeviceLink {
  public:
    SerialLink(CommTools& comm, std::string port, TextLookup lookup)
        : comm_(comm), port_(std::move(port)), lookup_(lookup) {}

    ConnectOutcome Connect() override {
        // Uses the fixed configuration baud rate from the tool settings; any other result is a
        // failure with both texts empty.
        if (comm_.SerialConnect(port_, settings::kConfigBaudRate) == SerialConnectResult::Connected)
            return {ConnectStatus::Connected, {}, {}};
        // The link has shown why.
        comm_.SerialDisconnect();
        return {ConnectStatus::Failed, {}, {}};
    }
    TransferResult Load() override {
        const TransferResult result = comm_.SerialLoadConfig();
        // The façade's frame sequence counter is reset after every serial load, whatever its
        // result.
        comm_.frameSeq = 0;
        return result;
    }
    TransferResult Save() override { return comm_.SerialSaveConfig(); }
    void Disconnect() override { comm_.SerialDisconnect(); }
    bool LineLost() const override { return comm_.SerialLineLost(); }
    // The serial session does not run over the settings a save changes, so a save on it is never a
    // cut-off risk.
    bool SaveCanCutOff() const override { return false; }
    std::string ConnectedText(std::string_view model) const override {
        return texts::ConnectedDevice(model, port_, true, lookup_);
    }
    std::string Name() const override { return texts::LinkName(port_, true, lookup_); }

  private:
    CommTools& comm_;
    std::string port_;
    TextLookup lookup_;
};

class EthernetLink final : public DeviceLink {
  public:
    EthernetLink(CommTools& comm, std::string address, TextLookup lookup)
        : comm_(comm), address_(std::move(address)), lookup_(lookup) {}

    ConnectOutcome Connect() override {
        const EthernetConnectResult result = comm_.EthernetConnect(address_);
        if (result == EthernetConnectResult::Connected)
            return {ConnectStatus::Connected, {}, {}};
        // A cancelled password question maps to Cancelled and every other failure to Failed; the
        // message is built from the result, address, configured TCP port and the last connect
        // attempt, and the headline from the result alone.
        ConnectOutcome outcome{
            result == EthernetConnectResult::Cancelled ? ConnectStatus::Cancelled
                                                       : ConnectStatus::Failed,
            texts::EthernetConnectMessage(result, address_, comm_.Options().tcpPort,
                                          comm_.LastEthernetConnect(), lookup_),
            std::string(texts::EthernetConnectFailure(result))};
        // A refused login or device leaves the session open otherwise.
        comm_.EthernetDisconnect();
        return outcome;
    }
    TransferResult Load() override { return comm_.EthernetLoad(); }
    TransferResult Save() override { return comm_.EthernetSaveConfig(); }
    void Disconnect() override { comm_.EthernetDisconnect(); }
    // The Ethernet link never reports a lost line through this call.
    bool LineLost() const override { return false; }
    bool SaveCanCutOff() const override { return true; }
    std::string ConnectedText(std::string_view model) const override {
        return texts::ConnectedDevice(model, address_, false, lookup_);
    }
    std::string Name() const override {
        return texts::LinkName(address_ + ":" + std::to_string(comm_.Options().tcpPort), false,
                               lookup_);
    }

  private:
    CommTools& comm_;
    std::string address_;
    TextLookup lookup_;
};

}  // namespace

std::unique_ptr<DeviceLink> MakeDeviceLink(CommTools& comm, LinkChoice choice, TextLookup lookup) {
    // `where` is moved into the link; any kind other than Serial yields an Ethernet link.
    if (choice.kind == LinkKind::Serial)
        return std::make_unique<SerialLink>(comm, std::move(choice.where), lookup);
    return std::make_unique<EthernetLink>(comm, std::move(choice.where), lookup);
}

}  // namespace tunewise
