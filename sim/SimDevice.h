// The state of one simulated device: its product information block and configuration image,
// kept in a state file (128 bytes of block, then 856 bytes of image) so that a save can be
// checked byte by byte. Thread-safe: the serial, TCP and discovery sides share one device.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "model/ProductDataStruct.h"

namespace tunewise::sim {

class SimDevice {
  public:
    // A valid default device of a supported model.
    SimDevice();
    // Loads the state file when it exists; otherwise starts as the default device and writes
    // the file. Saves go back to the file.
    explicit SimDevice(std::string stateFile);
    // Starts with this state and writes it to the state file (none: kept in memory only).
    SimDevice(std::string stateFile, const ProductInfoBlock& info, const ConfigImage& image);

    static ProductInfoBlock DefaultProductInfo(const std::string& model = "QVL-VKT-A2704",
                                               const std::string& serialNo = "QV2704-000001");
    static ConfigImage DefaultImage();

    ProductInfoBlock ProductInfo() const;
    ConfigImage Image() const;
    void SetProductInfo(const ProductInfoBlock& block);
    // Stores a new image (and writes the state file when there is one).
    void StoreImage(const ConfigImage& image);
    int SaveCount() const;

    const std::string& StateFile() const { return stateFile_; }

  private:
    void WriteStateFile() const;

    mutable std::mutex mutex_;
    std::string stateFile_;
    ProductInfoBlock info_{};
    ConfigImage image_{};
    int saveCount_ = 0;
};

}  // namespace tunewise::sim
