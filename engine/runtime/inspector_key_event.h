// The key events an attached inspector shows: each event with its own copy
// of the text, the binding actions it performed and the bytes it sent to
// the program, kept in a ring that starts with room for two events, grows
// by doubling up to fifty and then overwrites its oldest entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/runtime/key_event.h"

namespace plinket::config {
struct Arena;
}

namespace plinket::runtime {

struct Inspector;

// Everything the event holds is in `arena`, its own; the text of `event`
// and the actions' texts are copies there.
struct InspectorKeyEvent {
  config::Arena* arena = nullptr;
  KeyEvent event;
  std::span<const input::BindingAction> actions;
  std::span<const uint8_t> pty;
};

inline constexpr uint32_t kInspectorKeyRingInitial = 2;
inline constexpr uint32_t kInspectorKeyRingMax = 50;

// Oldest first from `start`.
struct InspectorKeyRing {
  InspectorKeyEvent* items = nullptr;
  uint32_t capacity = 0;
  uint32_t start = 0;
  uint32_t len = 0;
};

// A copy of the event and its text; OutOfMemory.
Result<InspectorKeyEvent> inspector_key_event_init(const Allocator& allocator, const KeyEvent& event);
// Copies of the actions with their texts; OutOfMemory leaves none.
Result<void> inspector_key_event_set_actions(InspectorKeyEvent& record,
                                             std::span<const input::BindingAction> actions);
Result<void> inspector_key_event_set_pty(InspectorKeyEvent& record, std::span<const uint8_t> bytes);
void inspector_key_event_deinit(InspectorKeyEvent& record);

// Takes the record on success; OutOfMemory when no room could be made,
// the record then still the caller's.
Result<void> inspector_record_key_event(InspectorKeyRing& ring, const Allocator& allocator,
                                        const InspectorKeyEvent& record);

void inspector_key_ring_deinit(InspectorKeyRing& ring, const Allocator& allocator);

// Walks the ring oldest first, or newest first when `backward`.
struct InspectorKeyRingIterator {
  const InspectorKeyRing* ring = nullptr;
  uint32_t index = 0;
  bool backward = false;
};

// Null after the last entry.
InspectorKeyEvent* inspector_key_ring_next(InspectorKeyRingIterator& it);

}  // namespace plinket::runtime
