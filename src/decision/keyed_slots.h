// SPDX-License-Identifier: MIT
// Slots found by a 64-bit key: the one open-addressing table of the pair
// memo and of the plan's flags.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tfo {

/// No slot's key.
inline constexpr std::uint64_t kNoSlotKey = ~std::uint64_t{0};

/// Slots by key, an open-addressing table: linear probing, a power of two of
/// slots (64 at first), at most three quarters of them used. Not
/// std::unordered_map: the report of 10^6 links spent a third of its analysis
/// in the map's division and its nodes. `Slot` has a member `key`, kNoSlotKey in a
/// default-made slot; slots move when the table grows, so a reference to one
/// holds only until the next find.
template <class Slot>
class KeyedSlots {
 public:
  /// The slot of `key` (not kNoSlotKey), and true when it was just made: its key
  /// set, the rest as a default-made slot has it, for the caller to fill.
  std::pair<Slot&, bool> find(std::uint64_t key) {
    if (4 * (used + 1) > 3 * slots.size()) grow();
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.key == key) return {slot, false};
      if (slot.key == kNoSlotKey) {
        slot.key = key;
        ++used;
        return {slot, true};
      }
    }
  }

 private:
  std::size_t slot_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
  }
  // Twice the slots, every one put again.
  void grow() {
    std::vector<Slot> old(slots.size() == 0 ? 64 : 2 * slots.size());
    old.swap(slots);
    shift = 64 - std::countr_zero(slots.size());
    std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.key == kNoSlotKey) continue;
      std::size_t i = slot_of(slot.key);
      while (slots[i].key != kNoSlotKey) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }

  std::vector<Slot> slots;
  std::size_t used = 0;
  int shift = 63;  // set by grow, before any slot is looked up
};

}  // namespace tfo
