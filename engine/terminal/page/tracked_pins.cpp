/*
 * Keeps an array of pin pointers while each pin's record holds its index there, so lookup, add and
 * remove need no search. Add and remove both start with the membership test, which makes a
 * repeated add or remove a no-op.
 */
#include "engine/terminal/page/tracked_pins.h"

namespace plinket::terminal {

namespace {

TrackedPin* record_of(Pin* pin) { return reinterpret_cast<TrackedPin*>(pin); }
const TrackedPin* record_of(const Pin* pin) { return reinterpret_cast<const TrackedPin*>(pin); }

}  // namespace

Result<void> tracked_pins_reserve(TrackedPins& set, const Allocator& allocator, uint32_t capacity) {
  if (capacity <= set.capacity) return {};
  void* grown = allocator.realloc(set.items, size_t{set.capacity} * sizeof(Pin*), alignof(Pin*),
                                  size_t{capacity} * sizeof(Pin*));
  if (grown == nullptr) return fail(Error::OutOfMemory);
  set.items = static_cast<Pin**>(grown);
  set.capacity = capacity;
  return {};
}

Result<void> tracked_pins_add(TrackedPins& set, const Allocator& allocator, Pin* pin) {
  if (tracked_pins_contains(set, pin)) return {};
  if (set.count == set.capacity) {
    // Capacity starts at 4 and then grows by half: 4, 6, 9, 13.
    uint32_t wanted = set.capacity < 4 ? 4 : set.capacity + set.capacity / 2;
    if (Result<void> grown = tracked_pins_reserve(set, allocator, wanted); !grown) return grown;
  }
  record_of(pin)->slot = set.count;
  set.items[set.count++] = pin;
  return {};
}

void tracked_pins_remove(TrackedPins& set, Pin* pin) {
  if (!tracked_pins_contains(set, pin)) return;
  uint32_t slot = record_of(pin)->slot;
  Pin* last = set.items[--set.count];
  // With a, b, c held and a removed, c lands in slot 0 and the count is 2. If the pin is itself
  // the last entry, this only writes it back just past the new count.
  set.items[slot] = last;
  record_of(last)->slot = slot;
}

bool tracked_pins_contains(const TrackedPins& set, const Pin* pin) {
  uint32_t slot = record_of(pin)->slot;
  // An untracked record may hold the default slot 0 or a stale one, so the slot counts only if the
  // entry there points back to this pin.
  return slot < set.count && set.items[slot] == pin;
}

void tracked_pins_deinit(TrackedPins& set, const Allocator& allocator) {
  allocator.free(set.items, size_t{set.capacity} * sizeof(Pin*), alignof(Pin*));
  set = TrackedPins{};
}

}  // namespace plinket::terminal
