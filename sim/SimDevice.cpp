/*
 * Holds one simulated device's product information block and configuration image behind one mutex,
 * and mirrors both into an optional state file after every change. The constructors pick the
 * starting state: the defaults, a state file of exactly the right length, or given contents.
 * SetProductInfo and StoreImage replace the state and rewrite the file, and StoreImage also counts
 * saves.
 */
#include "sim/SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/ToolSettings.h"

namespace tunewise::sim {

SimDevice::SimDevice() : info_(DefaultProductInfo()), image_(DefaultImage()) {}

SimDevice::SimDevice(std::string stateFile) : SimDevice() {
    stateFile_ = std::move(stateFile);
    std::ifstream in(stateFile_, std::ios::binary);
    if (in) {
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // A file of any other length, or no file, is replaced by the default state; a file of the
        // right length is taken as it is and not rewritten.
        if (bytes.size() == PRODUCT_INFO_SIZE + CONFIG_IMAGE_SIZE) {
            std::memcpy(info_.data(), bytes.data(), PRODUCT_INFO_SIZE);
            std::memcpy(image_.data(), bytes.data() + PRODUCT_INFO_SIZE, CONFIG_IMAGE_SIZE);
            return;
        }
    }
    WriteStateFile();
}

SimDevice::SimDevice(std::string stateFile, const ProductInfoBlock& info, const ConfigImage& image)
    : stateFile_(std::move(stateFile)), info_(info), image_(image) {
    // Rewrites the file even when one already exists; an empty stateFile keeps the state in memory
    // only.
    WriteStateFile();
}

ProductInfoBlock SimDevice::DefaultProductInfo(const std::string& model,
                                               const std::string& serialNo) {
    ProductInfoBlock block{};
    std::memcpy(block.data() + layout::kCompany, "Quorvel", 7);
    // The block starts zeroed and each name is cut one byte short of its field, so it stays
    // zero-ended.
    std::memcpy(block.data() + layout::kModel, model.data(),
                std::min(model.size(), layout::kModelLen - 1));
    const std::uint8_t mac[] = {0x00, 0x1B, 0x51, 0x27, 0x04, 0x01};
    std::memcpy(block.data() + layout::kMac, mac, sizeof mac);
    std::memcpy(block.data() + layout::kSerialNo, serialNo.data(),
                std::min(serialNo.size(), layout::kSerialNoLen - 1));
    return block;
}

ConfigImage SimDevice::DefaultImage() {
    ProductDataStruct record;
    ConfigImage image{};
    // Bytes the tool does not name carry a pattern, so that a round trip that loses them shows.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + 5);
    // The pattern is loaded first, and the setters below then overwrite the named fields while the
    // rest keeps the pattern. Example: byte 3 holds 3 × 13 + 5 = 44.
    record.SetConfigImage(image);
    // The device's own identification words, which the tool only reads.
    record.SetImageU16(layout::kParaId, 0x2704);
    record.SetImageU16(layout::kVer, 0x0105);
    record.SetPhyConf(0x0001);
    record.SetEthDlyT(10);
    record.SetTelnetPw(settings::kDefaultDevicePassword);
    record.SetDescription("Simulated device");
    record.SetTelnet(1);
    record.SetDhcp(0);
    record.SetIp({192, 168, 0, 100});
    record.SetSubmask({255, 255, 255, 0});
    record.SetGateway({192, 168, 0, 1});
    record.SetUnicast(0);
    record.SetUnicastIp({192, 168, 0, 200});
    record.SetUnicastPort(10000);
    record.SetUnicycle(60);
    // Every serial channel and every gate gets the same defaults; the gates differ only in their
    // port: 4001, 4002 and so on.
    for (std::uint8_t n = 0; n < SERIAL_DEVICE_COUNT; ++n) {
        record.SetBps(n, 9600);
        record.SetData(n, 8);
        record.SetParity(n, 0);
        record.SetStop(n, 1);
        record.SetSerialDlyT(n, 0);
    }
    for (std::uint8_t n = 0; n < GATE_COUNT; ++n) {
        record.SetEthPort(n, static_cast<std::uint16_t>(4001 + n));
        record.SetTimeout(n, 1000);
        record.SetSockType(n, 0);
        record.SetMultiConn(n, 0);
        record.SetFetMode(n, 0);
        record.SetFetDataSize(n, 128);
        record.SetFetTimeWait(n, 100);
        record.SetFetEndData(n, {"0D", "0A", "*", "*"});
    }
    return record.GetConfigImage();
}

ProductInfoBlock SimDevice::ProductInfo() const {
    std::lock_guard lock(mutex_);
    return info_;
}

ConfigImage SimDevice::Image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void SimDevice::SetProductInfo(const ProductInfoBlock& block) {
    std::lock_guard lock(mutex_);
    info_ = block;
    WriteStateFile();
}

void SimDevice::StoreImage(const ConfigImage& image) {
    // The file is written while the lock is held, so two saves never write the temporary file at
    // once and the file ends up matching the last stored image.
    std::lock_guard lock(mutex_);
    image_ = image;
    ++saveCount_;
    WriteStateFile();
}

int SimDevice::SaveCount() const {
    std::lock_guard lock(mutex_);
    return saveCount_;
}

// Writes a temporary file beside the state file and renames it over the old one, so the state file
// is never left half-written. After a failed write the old file stays and the temporary one is
// left behind. Callers hold mutex_, except the constructors, which run before the device is
// shared.
void SimDevice::WriteStateFile() const {
    if (stateFile_.empty())
        return;
    const std::string temp = stateFile_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(info_.data()), info_.size());
        out.write(reinterpret_cast<const char*>(image_.data()), image_.size());
        if (!out)
            return;
    }
    std::rename(temp.c_str(), stateFile_.c_str());
}

}  // namespace tunewise::sim
