// The set of tracked pins of a page list. Every tracked pin is a record of
// the list's pin pool that remembers its slot in the set, so membership is
// keyed by the pin's address and removal is O(1): the last entry moves into
// the freed slot (the order is not kept).
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

// A pin-pool record; `pin` comes first so a Pin* of a tracked pin converts
// back to its record.
struct TrackedPin {
  Pin pin;
  uint32_t slot = 0;
};

struct TrackedPins {
  Pin** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

Result<void> tracked_pins_reserve(TrackedPins& set, const Allocator& allocator, uint32_t capacity);
// Adds a pin-pool record; OutOfMemory (nothing changed) when the set cannot grow.
Result<void> tracked_pins_add(TrackedPins& set, const Allocator& allocator, Pin* pin);
void tracked_pins_remove(TrackedPins& set, Pin* pin);
bool tracked_pins_contains(const TrackedPins& set, const Pin* pin);
void tracked_pins_deinit(TrackedPins& set, const Allocator& allocator);

inline std::span<Pin* const> tracked_pins_all(const TrackedPins& set) { return {set.items, set.count}; }

}  // namespace plinket::terminal
