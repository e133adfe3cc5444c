// The one in-memory record of the connected device: the 128-byte product information
// block and the 856-byte configuration image, held byte for byte as the device sends
// them, with typed accessors that clamp where the device's ranges require it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tunewise {

inline constexpr std::size_t PRODUCT_INFO_SIZE = 128;
inline constexpr std::size_t CONFIG_IMAGE_SIZE = 856;
inline constexpr std::uint8_t SERIAL_DEVICE_COUNT = 4;
inline constexpr std::uint8_t GATE_COUNT = 4;

using ProductInfoBlock = std::array<std::uint8_t, PRODUCT_INFO_SIZE>;
using ConfigImage = std::array<std::uint8_t, CONFIG_IMAGE_SIZE>;
using Ipv4 = std::array<std::uint8_t, 4>;  // dotted order: element 0 is the first octet
using Mac = std::array<std::uint8_t, 6>;
using EndDataTexts = std::array<std::string, 4>;

// Speeds used by the index-based serial accessors.
inline constexpr std::array<std::uint32_t, 12> BaudRateTable = {
    1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// Models the tool supports; the match is exact and case-sensitive.
inline constexpr std::array<std::string_view, 3> ModelCatalogue = {"QVL-VKT-A2704", "QVL-VKT-A2304",
                                                                   "QVL-TD-318"};

// Offsets of the named fields. Everything else in the image is kept as received.
namespace layout {
inline constexpr std::size_t kCompany = 0, kCompanyLen = 16;
inline constexpr std::size_t kModel = 16, kModelLen = 20;
inline constexpr std::size_t kMac = 36;
inline constexpr std::size_t kSerialNo = 42, kSerialNoLen = 86;

inline constexpr std::size_t kParaId = 0;
inline constexpr std::size_t kVer = 2;
inline constexpr std::size_t kTelnetPw = 16, kTelnetPwLen = 9;
inline constexpr std::size_t kDescription = 42, kDescriptionLen = 31;
inline constexpr std::size_t kTelnet = 90;
inline constexpr std::size_t kPhyConf = 102;
inline constexpr std::size_t kDhcp = 116;
inline constexpr std::size_t kIp = 128;
inline constexpr std::size_t kSubmask = 132;
inline constexpr std::size_t kGateway = 136;
inline constexpr std::size_t kUnicast = 152;
inline constexpr std::size_t kUnicastIp = 156;
inline constexpr std::size_t kUnicastPort = 160;
inline constexpr std::size_t kUnicycle = 162;
inline constexpr std::size_t kEthDlyT = 176;

inline constexpr std::size_t kGateTable = 216, kGateSize = 100;
inline constexpr std::size_t kGateMultiConn = 1;
inline constexpr std::size_t kGateSockType = 2;
inline constexpr std::size_t kGateTimeout = 4;
inline constexpr std::size_t kGateEthPort = 8;
inline constexpr std::size_t kGateFetMode = 12;
inline constexpr std::size_t kGateFetDataSize = 14;
inline constexpr std::size_t kGateFetTimeWait = 16;
inline constexpr std::size_t kGateFetEndData = 20;

inline constexpr std::size_t kSerialTable = 616, kSerialSize = 60;
inline constexpr std::size_t kSerialBps = 0;
inline constexpr std::size_t kSerialData = 4;
inline constexpr std::size_t kSerialParity = 5;
inline constexpr std::size_t kSerialStop = 6;
inline constexpr std::size_t kSerialDlyT = 8;
}  // namespace layout

class ProductDataStruct {
  public:
    ProductDataStruct();
    virtual ~ProductDataStruct() = default;
    ProductDataStruct(const ProductDataStruct&) = default;
    ProductDataStruct& operator=(const ProductDataStruct&) = default;

    // Image transfer. The setters store at most the size of their image and ignore the rest.
    int SetProductInfo(std::span<const std::uint8_t> bytes);
    int ClearProductInfo();
    int SetConfigImage(std::span<const std::uint8_t> bytes);
    const ConfigImage& GetConfigImage() const { return image_; }
    static constexpr std::size_t GetConfigImageSize() { return CONFIG_IMAGE_SIZE; }
    const ProductInfoBlock& GetProductInfo() const { return info_; }

    // Model and version.
    int CheckModel();
    int IsSupportedModel() const { return supported_; }
    std::uint8_t GetSerialCount() const { return supported_ ? SERIAL_DEVICE_COUNT : 0; }
    std::uint8_t GetGateCount() const { return supported_ ? GATE_COUNT : 0; }
    std::uint16_t GetVer() const;
    std::uint16_t GetParaId() const;
    int CheckFirmwareVersion() const;

    // Product information (read only).
    std::string GetCompany() const;
    std::string GetModelName() const;
    std::string GetSerialNo() const;
    Mac GetMac() const;

    // Ethernet and general fields.
    int GetDhcp() const;
    void SetDhcp(std::uint8_t value);
    int GetUnicast() const;
    void SetUnicast(std::uint8_t value);
    int GetTelnet() const;
    void SetTelnet(std::uint8_t value);
    Ipv4 GetIp() const;
    void SetIp(const Ipv4& address);
    Ipv4 GetSubmask() const;
    void SetSubmask(const Ipv4& address);
    Ipv4 GetGateway() const;
    void SetGateway(const Ipv4& address);
    Ipv4 GetUnicastIp() const;
    void SetUnicastIp(const Ipv4& address);
    std::uint16_t GetUnicastPort() const;
    void SetUnicastPort(std::uint16_t port);
    std::uint16_t GetUnicycle() const;
    void SetUnicycle(std::uint16_t seconds);
    std::string GetTelnetPw() const;
    int SetTelnetPw(std::string_view text);
    std::string GetDescription() const;
    int SetDescription(std::string_view text);
    // Fields the tool only carries between the device and the file (no range of their own).
    std::uint16_t GetPhyConf() const;
    void SetPhyConf(std::uint16_t word);
    std::uint16_t GetEthDlyT() const;
    void SetEthDlyT(std::uint16_t value);

    // Serial device n (0..3). An index out of range reads 0 and stores nothing.
    std::uint32_t GetBps(std::uint8_t n) const;
    void SetBps(std::uint8_t n, std::uint32_t bps);
    std::uint8_t GetBpsIndex(std::uint8_t n) const;
    void SetBpsIndex(std::uint8_t n, std::uint8_t index);
    std::uint8_t GetData(std::uint8_t n) const;
    void SetData(std::uint8_t n, std::uint8_t bits);
    std::uint8_t GetParity(std::uint8_t n) const;
    void SetParity(std::uint8_t n, std::uint8_t parity);
    std::uint16_t GetSerialDlyT(std::uint8_t n) const;
    void SetSerialDlyT(std::uint8_t n, std::uint16_t ms);
    // Stop bits as the device stores them; the tool writes them only in the unknown-model
    // defaults.
    std::uint8_t GetStop(std::uint8_t n) const;
    void SetStop(std::uint8_t n, std::uint8_t value);

    // Gate n (0..3). An index out of range reads 0 and stores nothing.
    std::uint16_t GetEthPort(std::uint8_t n) const;
    void SetEthPort(std::uint8_t n, std::uint16_t port);
    std::uint32_t GetTimeout(std::uint8_t n) const;
    void SetTimeout(std::uint8_t n, std::uint32_t ms);
    std::uint8_t GetSockType(std::uint8_t n) const;
    void SetSockType(std::uint8_t n, std::uint8_t type);
    std::uint8_t GetMultiConn(std::uint8_t n) const;
    void SetMultiConn(std::uint8_t n, std::uint8_t value);
    std::uint8_t GetFetMode(std::uint8_t n) const;
    void SetFetMode(std::uint8_t n, std::uint8_t mode);
    std::uint16_t GetFetDataSize(std::uint8_t n) const;
    void SetFetDataSize(std::uint8_t n, std::uint16_t size);
    std::uint32_t GetFetTimeWait(std::uint8_t n) const;  // milliseconds
    void SetFetTimeWait(std::uint8_t n, std::uint32_t ms);
    // The same field in the microseconds the device stores, clamped to 10-10000 ms.
    std::uint32_t GetFetTimeWaitMicros(std::uint8_t n) const;
    void SetFetTimeWaitMicros(std::uint8_t n, std::uint32_t us);
    EndDataTexts GetFetEndData(std::uint8_t n) const;
    void SetFetEndData(std::uint8_t n, const EndDataTexts& texts);
    std::uint16_t GetFetEndWord(std::uint8_t n, std::uint8_t slot) const;
    void SetFetEndWord(std::uint8_t n, std::uint8_t slot, std::uint16_t word);

    // Raw little-endian access to the image, for the record's own accessors and for tests
    // that write a device's bytes as they are.
    std::uint8_t ImageU8(std::size_t offset) const;
    std::uint16_t ImageU16(std::size_t offset) const;
    std::uint32_t ImageU32(std::size_t offset) const;
    void SetImageU8(std::size_t offset, std::uint8_t value);
    void SetImageU16(std::size_t offset, std::uint16_t value);
    void SetImageU32(std::size_t offset, std::uint32_t value);

    // The text form of one end-data word and back ("*", "0D", "!0A", "*41").
    static std::string EndDataWordToText(std::uint16_t word);
    static std::uint16_t EndDataTextToWord(std::string_view text);

    bool operator==(const ProductDataStruct&) const = default;

  private:
    std::uint8_t supported_ = 0;
    ProductInfoBlock info_{};
    ConfigImage image_{};
};

}  // namespace tunewise
