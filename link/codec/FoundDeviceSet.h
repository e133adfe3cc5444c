// The devices one search has found so far. A search can reach a device more than once (the
// limited broadcast and an interface's own broadcast both leave on the same network, and
// destinations given by option may overlap), so the answers are kept here and a front end
// lists an answer only when it is new. Two answers are the same device when they come from the
// same address with the same 128-byte device block; answers that differ in either are
// different devices (two devices behind one address, or a device that changed its block).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

#include "link/codec/FoundDevice.h"

namespace tunewise {

class FoundDeviceSet {
  public:
    // True when `device` is new to this search (it is then kept); false for a repeat.
    bool Add(const FoundDevice& device);
    // Forgets every device: a new search starts.
    void Clear() { seen_.clear(); }
    std::size_t Size() const { return seen_.size(); }

  private:
    std::set<std::pair<std::array<std::uint8_t, 4>, std::array<std::uint8_t, 128>>> seen_;
};

}  // namespace tunewise
