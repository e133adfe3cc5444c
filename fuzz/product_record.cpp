// The record from arbitrary product blocks and images, with every getter and the text forms
// of a field. Input: a selector byte (code page, text limit), a byte that picks the field,
// the length of a text and the text, then up to 128 bytes of product block and up to 856
// bytes of image. Every getter is read; the picked field is shown, formatted and parsed back
// (each of its ports and gates) and the text is parsed as its value, as a key, an address and
// an end-data form. One field per input keeps each run short; the fuzzer reaches every field
// through the picking byte.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "model/DeviceText.h"
#include "model/FieldTable.h"
#include "model/FieldText.h"
#include "model/ProductDataStruct.h"
#include "model/ValueText.h"

namespace {

using namespace tunewise;

// Reads the input front to back; past its end every read is empty.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t Byte() {
        if (bytes_.empty())
            return 0;
        const std::uint8_t byte = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return byte;
    }
    std::span<const std::uint8_t> Take(std::size_t count) {
        const auto taken = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(taken.size());
        return taken;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

void ReadEveryGetter(const ProductDataStruct& record) {
    record.GetSerialCount();
    record.GetGateCount();
    record.GetParaId();
    record.CheckFirmwareVersion();
    VersionText(record.GetVer());
    record.GetCompany();
    record.GetModelName();
    record.GetSerialNo();
    MacText(record.GetMac());
    record.GetDhcp();
    record.GetUnicast();
    record.GetTelnet();
    for (const Ipv4& address :
         {record.GetIp(), record.GetSubmask(), record.GetGateway(), record.GetUnicastIp()}) {
        const auto parsed = ParseDotted(DottedText(address));
        fuzz::Check(parsed && *parsed == address, "a dotted address reads back");
    }
    record.GetUnicastPort();
    record.GetUnicycle();
    record.GetTelnetPw();
    record.GetDescription();
    record.GetPhyConf();
    record.GetEthDlyT();
    // One past the last port and gate too: an index out of range reads 0.
    for (std::uint8_t n = 0; n <= 4; ++n) {
        record.GetBps(n);
        record.GetBpsIndex(n);
        record.GetData(n);
        record.GetParity(n);
        record.GetSerialDlyT(n);
        record.GetStop(n);
        record.GetEthPort(n);
        record.GetTimeout(n);
        record.GetSockType(n);
        record.GetMultiConn(n);
        record.GetFetMode(n);
        record.GetFetDataSize(n);
        record.GetFetTimeWait(n);
        record.GetFetTimeWaitMicros(n);
        record.GetFetEndData(n);
        for (std::uint8_t slot = 0; slot <= 4; ++slot)
            record.GetFetEndWord(n, slot);
    }
}

// The field, at each of its ports and gates, as `show` prints it, and that form given back as
// `set` would take it.
void FormatField(const ProductDataStruct& record, const ConfigField& field,
                 const DeviceText& text) {
    for (std::uint8_t index = 0; index < field.Count(); ++index) {
        const FieldRef ref{&field, index};
        FieldText::Shown(ref, record, text);
        FieldText::Allowed(field);
        const FieldValue value = ref.Get(record);
        const std::string formatted = FieldText::Format(field, value, text);
        const FieldText::Parsed parsed = FieldText::Parse(field, formatted, text);
        if (!parsed.value) {
            fuzz::Check(!parsed.error.empty(), "a refused value says why");
            continue;
        }
        if (std::holds_alternative<std::uint32_t>(value))
            fuzz::Check(*parsed.value == value, "a number's text form reads back to the number");
        ProductDataStruct copy = record;
        ref.Set(copy, *parsed.value);
        FieldText::Shown(ref, copy, text);
    }
}

// The text as a value of the field, stored through the record where it is taken.
void ParseAsField(const ProductDataStruct& record, const ConfigField& field, std::string_view value,
                  const DeviceText& text) {
    const FieldText::Parsed parsed = FieldText::Parse(field, value, text);
    if (!parsed.value) {
        fuzz::Check(!parsed.error.empty(), "a refused value says why");
        return;
    }
    if (const auto* device = std::get_if<std::string>(&*parsed.value))
        fuzz::Check(device->size() <= field.max, "a text taken fits its field");
    ProductDataStruct copy = record;
    for (std::uint8_t index = 0; index < field.Count(); ++index) {
        const FieldRef ref{&field, index};
        ref.Set(copy, *parsed.value);
        FieldText::Format(field, ref.Get(copy), text);
        ref.Bytes(copy);
    }
}

void ParseAsKeyAndForms(std::string_view value, std::size_t limit, const DeviceText& text) {
    if (const auto ref = FieldTable::FindKey(value))
        fuzz::Check(FieldTable::FindKey(ref->Key()).has_value(), "a key found is found again");
    for (const FileElement element :
         {FileElement::None, FileElement::Product, FileElement::Ethernet,
          FileElement::EthernetDevice, FileElement::SerialDevice, FileElement::Gate,
          FileElement::Etc}) {
        FieldTable::FindInFile(element, value);
    }
    if (const auto address = ParseDotted(value))
        fuzz::Check(ParseDotted(DottedText(*address)) == address, "a parsed address reads back");
    text.ToUtf8(value);
    fuzz::Check(text.FromUtf8(value, limit).size() <= limit, "device text keeps to its limit");
    text.FromUtf8(value);
    const std::uint16_t word = ProductDataStruct::EndDataTextToWord(value);
    ProductDataStruct::EndDataWordToText(word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<DeviceText, 4> texts = {DeviceText("CP1252"), DeviceText("UTF-8"),
                                                    DeviceText("CP437"),
                                                    DeviceText("NO-SUCH-CODEPAGE")};
    Input input(data, size);
    const std::uint8_t selector = input.Byte();
    const DeviceText& text = texts[selector & 3];
    const std::size_t limit = selector >> 2;
    const auto fields = FieldTable::Fields();
    const ConfigField& field = fields[input.Byte() % fields.size()];
    const auto valueBytes = input.Take(input.Byte());
    const std::string_view value(reinterpret_cast<const char*>(valueBytes.data()),
                                 valueBytes.size());

    ProductDataStruct record;
    record.SetProductInfo(input.Take(PRODUCT_INFO_SIZE));
    record.SetConfigImage(input.Take(CONFIG_IMAGE_SIZE));
    record.CheckModel();

    ReadEveryGetter(record);
    FormatField(record, field, text);
    ParseAsField(record, field, value, text);
    ParseAsKeyAndForms(value, limit, text);

    record.ClearProductInfo();
    fuzz::Check(record.CheckModel() != 0, "a cleared product block names no supported model");
    ReadEveryGetter(record);
    return 0;
}
