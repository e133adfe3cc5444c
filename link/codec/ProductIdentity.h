// Whether the tool configures the device a record's product information names: the maker's
// company, one of the model families the tool knows, and a firmware version whose
// configuration the record's layout fits. Both links check a device with it after loading its
// product information and configuration. Nothing here does I/O.
#pragma once

#include "model/ProductDataStruct.h"

namespace tunewise {

enum class ProductIdentity {
    Supported,
    UnknownCompany,
    UnknownProduct,        // a model of no family the tool knows
    FirmwareNotSupported,  // a firmware version the record's layout does not fit
};

ProductIdentity CheckProductIdentity(const ProductDataStruct& record);

}  // namespace tunewise
