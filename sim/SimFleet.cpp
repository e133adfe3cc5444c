/*
 * Runs a set of simulated devices, each a SimDevice served by a SimTcpSession on its own address,
 * with one optional SimDiscovery responder answering for all of them. Start rebuilds the set,
 * starts discovery before any session, then starts the sessions in order. Reboot observers call
 * UpdateAnswers from the session threads, so the answer list is rebuilt under a mutex and leaves
 * out devices that are rebooting.
 */
#include "sim/SimFleet.h"

#include <filesystem>

#include "model/ValueText.h"

namespace tunewise::sim {

namespace {

Ipv4 AddressOf(const Ipv4& first, int index) {
    Ipv4 address = first;
    address[3] = static_cast<std::uint8_t>(first[3] + index);
    return address;
}

}  // namespace

SimFleet::SimFleet(Options options) : options_(std::move(options)) {}

SimFleet::~SimFleet() {
    Stop();
}

ProductInfoBlock SimFleet::FirstProductInfo(int index) {
    const int number = index + 1;
    std::string serial = std::to_string(number);
    // Pads the serial to six digits: index 0 gives number 1 and "000001"; a longer number is left
    // as it is.
    serial.insert(0, serial.size() < 6 ? 6 - serial.size() : 0, '0');
    ProductInfoBlock block = SimDevice::DefaultProductInfo("QVL-VKT-A2704", "QV2704-" + serial);
    // The last two MAC bytes carry the number's low 16 bits: number 300 gives 0x01 and 0x2C.
    block[layout::kMac + 4] = static_cast<std::uint8_t>(number >> 8);
    block[layout::kMac + 5] = static_cast<std::uint8_t>(number);
    return block;
}

ConfigImage SimFleet::FirstImage(int index, const Ipv4& address) {
    ProductDataStruct record;
    record.SetConfigImage(SimDevice::DefaultImage());
    record.SetIp(address);
    record.SetDescription("Simulated device " + std::to_string(index + 1));
    return record.GetConfigImage();
}

std::string SimFleet::Start() {
    Stop();
    devices_.clear();
    for (int k = 0; k < options_.devices; ++k) {
        const Ipv4 address = AddressOf(options_.firstAddress, k);
        auto member = std::make_unique<Member>();
        std::string file;
        // Device 0 uses stateFile itself and device k uses stateFile, "." and k + 1, so k = 1 gets
        // "name.2".
        if (!options_.stateFile.empty())
            file = k == 0 ? options_.stateFile : options_.stateFile + "." + std::to_string(k + 1);
        // An existing file is loaded; otherwise the device starts from FirstProductInfo and
        // FirstImage, whose ip is its listening address.
        if (!file.empty() && std::filesystem::exists(file)) {
            member->device = std::make_unique<SimDevice>(file);
        } else {
            member->device =
                std::make_unique<SimDevice>(file, FirstProductInfo(k), FirstImage(k, address));
        }
        member->session = std::make_unique<SimTcpSession>(*member->device);
        devices_.push_back(std::move(member));
    }
    // The answers first, so that a device that reboots at once finds the responder there.
    if (options_.discoveryPort >= 0) {
        SimDiscovery::Options answers;
        answers.port = static_cast<std::uint16_t>(options_.discoveryPort);
        discovery_ = std::make_unique<SimDiscovery>(answers);
        if (discovery_->Start() != 0)
            return "discovery: cannot use port " + std::to_string(options_.discoveryPort);
    }
    // With tcpPort 0 the first session binds a free port and every later session must bind that
    // same port; if one cannot, Start fails and the sessions already started keep running until
    // Stop.
    tcpPort_ = options_.tcpPort;
    for (int k = 0; k < Size(); ++k) {
        SimTcpSession& session = *devices_[static_cast<std::size_t>(k)]->session;
        session.SetRebootPause(options_.rebootMs);
        session.SetRebootObserver([this](bool) { UpdateAnswers(); });
        const std::string address = DottedText(AddressOf(options_.firstAddress, k));
        if (session.Start(address, tcpPort_) != 0)
            return "tcp: cannot listen on " + address + ":" + std::to_string(tcpPort_);
        tcpPort_ = session.Port();  // a free port found for the first is used by all
    }
    UpdateAnswers();
    return {};
}

void SimFleet::Stop() {
    for (auto& member : devices_)
        member->session->Stop();
    discovery_.reset();
}

std::string SimFleet::Address(int index) const {
    return devices_[static_cast<std::size_t>(index)]->session->Address();
}

std::uint16_t SimFleet::DiscoveryPort() const {
    return discovery_ ? discovery_->Port() : 0;
}

void SimFleet::UpdateAnswers() {
    if (!discovery_)
        return;
    std::lock_guard lock(answersMutex_);
    std::vector<SimDiscovery::Identity> answers;
    for (const auto& member : devices_) {
        // A rebooting device is left out, so it answers no probe until it listens again.
        if (member->session->Rebooting())
            continue;
        ProductDataStruct state;
        state.SetProductInfo(member->device->ProductInfo());
        state.SetConfigImage(member->device->Image());
        // The address is read now because a reboot can move the session; an unparsable address
        // falls back to a zero address.
        const auto from = ParseDotted(member->session->Address());
        answers.push_back({from.value_or(Ipv4{}),
                           SimDiscovery::MakeBlock(state.GetModelName(), state.GetDescription()),
                           132});
    }
    discovery_->SetDevices(std::move(answers));
}

}  // namespace tunewise::sim
