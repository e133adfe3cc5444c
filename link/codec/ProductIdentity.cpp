/*
 * Checks company, then model family, then firmware, and returns the first check that fails, so
 * that order decides which reason is reported.
 */
#include "link/codec/ProductIdentity.h"

#include <array>
#include <string>
#include <string_view>

namespace tunewise {

namespace {
constexpr std::string_view kCompany = "Quorvel";
constexpr std::array<std::string_view, 2> kModelFamilies = {"QVL-TD-", "QVL-VKT-"};
}  // namespace

ProductIdentity CheckProductIdentity(const ProductDataStruct& record) {
    if (record.GetCompany() != kCompany)
        return ProductIdentity::UnknownCompany;
    const std::string model = record.GetModelName();
    bool known = false;
    // Matches by prefix, so any model name starting with a known family passes.
    for (const std::string_view family : kModelFamilies)
        known = known || model.starts_with(family);
    if (!known)
        return ProductIdentity::UnknownProduct;
    // Any nonzero result counts as unsupported firmware.
    if (record.CheckFirmwareVersion() != 0)
        return ProductIdentity::FirmwareNotSupported;
    return ProductIdentity::Supported;
}

}  // namespace tunewise
