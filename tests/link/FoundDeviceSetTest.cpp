/*
 * Checks that FoundDeviceSet treats an answer as new only when no earlier answer since the last
 * Clear had both its address and its whole block, and that Size counts the distinct pairs. Each
 * case is a list of steps run in order against a fresh set: a step either adds an answer and
 * expects Add's result, or clears the set.
 */
#include "link/codec/FoundDeviceSet.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tunewise {
namespace {

// An answer from `address` whose block holds a model name, with one byte of the block changed
// when `at` is given.
FoundDevice Answer(std::array<std::uint8_t, 4> address, int at = -1, std::uint8_t value = 0) {
    FoundDevice device;
    device.address = address;
    const std::string model = "QVL-VKT-A2704";
    // The 13-character name fills block bytes 2 to 14, so the changed bytes 0, 18 and 127 used
    // below all lie outside it.
    std::copy(model.begin(), model.end(), device.block.begin() + 2);
    if (at >= 0)
        device.block[static_cast<std::size_t>(at)] = value;
    return device;
}

TEST(FoundDeviceSet, AnAnswerIsNewUnlessTheSameAddressAndBlockCameBefore) {
    // One step of a search: an answer to add and whether it is a new device, or a new search.
    struct Step {
        std::optional<FoundDevice> answer;  // nothing: Clear()
        bool isNew = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t devices;
    };
    // b differs from a only in the last octet and c only in the first, so both ends of the address
    // are compared.
    const std::array<std::uint8_t, 4> a{192, 168, 1, 20}, b{192, 168, 1, 21}, c{10, 168, 1, 20};
    const Case cases[] = {
        {"the first answer", {{Answer(a), true}}, 1},
        {"the same answer twice", {{Answer(a), true}, {Answer(a), false}}, 1},
        {"the same answer three times among others",
         {{Answer(a), true},
          {Answer(b), true},
          {Answer(a), false},
          {Answer(b), false},
          {Answer(a), false}},
         2},
        {"same address, another description", {{Answer(a), true}, {Answer(a, 18, 'x'), true}}, 2},
        {"same address, blocks differ only in the last byte",
         {{Answer(a), true}, {Answer(a, 127, 1), true}, {Answer(a, 127, 1), false}},
         2},
        {"same address, blocks differ only in the first byte",
         {{Answer(a), true}, {Answer(a, 0, 1), true}},
         2},
        {"same block, addresses differ in the last octet",
         {{Answer(a), true}, {Answer(b), true}},
         2},
        {"same block, addresses differ in the first octet",
         {{Answer(a), true}, {Answer(c), true}},
         2},
        {"a new search lists a device again",
         {{Answer(a), true}, {Answer(b), true}, {std::nullopt}, {Answer(a), true}},
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh set per case keeps devices from one case out of the next.
        FoundDeviceSet set;
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            const Step& step = test.steps[i];
            if (!step.answer) {
                set.Clear();
                EXPECT_EQ(set.Size(), 0u);
                continue;
            }
            EXPECT_EQ(set.Add(*step.answer), step.isNew) << "step " << i;
        }
        // In the last case a and b are added, Clear empties the set, and a counts as new again,
        // which leaves 1.
        EXPECT_EQ(set.Size(), test.devices);
    }
}

}  // namespace
}  // namespace tunewise
