// KEY=VALUE arguments as `set` takes them. Input: the arguments, separated by zero bytes (an
// argument can hold no zero byte). Every argument is either a value or a problem; values are
// applied to a record of a supported model, and what `show` then prints for a field that was
// set must be taken by `set` again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzRecord.h"
#include "app/ChangeList.h"
#include "app/fleet/FieldAssignments.h"
#include "model/DeviceText.h"
#include "model/FieldText.h"
#include "model/ProductDataStruct.h"

using namespace tunewise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DeviceText text("CP1252");
    static const ProductDataStruct connected = fuzz::ConnectedRecord();

    std::vector<std::string> args;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    const FieldAssignments assignments =
        FieldAssignments::Parse(args, text, OutsideValues::Deferred);
    fuzz::Check(assignments.Errors().size() + assignments.Values().size() == args.size(),
                "every argument is either a value or a problem");
    fuzz::Check(assignments.Ok() == assignments.Errors().empty(), "Ok means no problems");
    assignments.CheckAgainst(connected);

    ProductDataStruct applied = connected;
    assignments.ApplyTo(applied);
    const ChangeList changes = ChangeList::Between(connected, applied, text);
    changes.Text();
    changes.Json();

    for (const FieldAssignment& assignment : assignments.Values()) {
        const FieldRef& ref = assignment.ref;
        if (assignment.keep || !ref.field->settable || ref.field->secret ||
            !assignment.outside.empty())
            continue;
        const std::vector<std::string> shown = {ref.Key() + "=" +
                                                FieldText::Shown(ref, applied, text)};
        fuzz::Check(FieldAssignments::Parse(shown, text).Ok(),
                    "what `show` prints of a field that was set, `set` takes");
    }
    return 0;
}
