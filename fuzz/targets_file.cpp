// The targets file of `apply`, whole. Whatever the text, every problem names a line inside the
// file, the rows read are distinct addresses, each row's values apply to a record without
// harm, and the address-clash check runs over them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzRecord.h"
#include "app/fleet/TargetsFile.h"
#include "model/DeviceText.h"
#include "model/ProductDataStruct.h"
#include "model/ValueText.h"

using namespace tunewise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DeviceText text("CP1252");
    static const ProductDataStruct connected = fuzz::ConnectedRecord();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const TargetsFile targets = TargetsFile::Parse(input, text);
    fuzz::Check(targets.Ok() == targets.Problems().empty(), "Ok means no problems");

    // A line number can never be past the file's last line.
    std::size_t lines = 1;
    for (const char c : input)
        lines += c == '\n' ? 1 : 0;
    for (const TargetProblem& problem : targets.Problems()) {
        fuzz::Check(problem.line <= lines, "a problem's line is inside the file");
        problem.Text();
    }

    std::set<std::string> addresses;
    for (const TargetRow& row : targets.Rows()) {
        fuzz::Check(row.line >= 2 && row.line <= lines, "a row starts after the header");
        fuzz::Check(row.addressText == DottedText(row.address), "the address reads back");
        if (targets.Ok())
            fuzz::Check(addresses.insert(row.addressText).second, "no address is given twice");
        ProductDataStruct applied = connected;
        row.values.ApplyTo(applied);
    }
    targets.NewAddressClashes(connected.GetIp(), connected.GetDhcp() != 0);
    return 0;
}
