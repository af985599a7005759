/*
 * Copies key events into records that own their memory and keeps those records in a growing ring.
 * A record is built by init, may be given its actions and sent bytes by the two setters, and is
 * then handed to the ring, which frees it when it is overwritten or when the ring is torn down.
 * Copying a record copies only its pointers, so one holder alone may free a given arena.
 */
#include "engine/runtime/inspector_key_event.h"

#include <algorithm>
#include <cstring>

#include "engine/config/values/arena.h"

namespace plinket::runtime {

namespace {

// Most events hold a short text and a few actions.
constexpr size_t kEventArenaBytes = 256;

Allocator arena_of(InspectorKeyEvent& record) { return config::arena_allocator(*record.arena); }

}  // namespace

Result<InspectorKeyEvent> inspector_key_event_init(const Allocator& allocator, const KeyEvent& event) {
  InspectorKeyEvent record;
  record.arena = allocator.create<config::Arena>();
  if (record.arena == nullptr) return fail(Error::OutOfMemory);
  record.arena->parent = allocator;
  record.arena->buffer_size = kEventArenaBytes;
  // A shallow copy: a non-empty text still points at the caller's bytes until the arena copy
  // replaces it below.
  record.event = event;
  if (!event.text.empty()) {
    auto* text = static_cast<char*>(arena_of(record).alloc(event.text.size(), 1));
    if (text == nullptr) {
      inspector_key_event_deinit(record);
      return fail(Error::OutOfMemory);
    }
    std::memcpy(text, event.text.data(), event.text.size());
    record.event.text = {text, event.text.size()};
  }
  return record;
}

Result<void> inspector_key_event_set_actions(InspectorKeyEvent& record,
                                             std::span<const input::BindingAction> actions) {
  Allocator arena = arena_of(record);
  auto* copies = static_cast<input::BindingAction*>(
      arena.alloc(actions.size() * sizeof(input::BindingAction), alignof(input::BindingAction)));
  if (copies == nullptr && !actions.empty()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < actions.size(); ++i) {
    Result<input::BindingAction> copy = input::binding_action_clone(actions[i], arena);
    // Earlier clones stay in the arena, but actions is assigned only after the loop, so a failure
    // midway leaves the record's previous span untouched.
    if (!copy) return fail(copy.error());
    copies[i] = *copy;
  }
  record.actions = {copies, actions.size()};
  return {};
}

Result<void> inspector_key_event_set_pty(InspectorKeyEvent& record, std::span<const uint8_t> bytes) {
  auto* copy = static_cast<uint8_t*>(arena_of(record).alloc(bytes.size(), 1));
  if (copy == nullptr && !bytes.empty()) return fail(Error::OutOfMemory);
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  record.pty = {copy, bytes.size()};
  return {};
}

void inspector_key_event_deinit(InspectorKeyEvent& record) {
  if (record.arena == nullptr) return;
  // The parent is copied out first because the arena that holds it is destroyed here. The reset
  // then makes a second call return at the null check.
  Allocator parent = record.arena->parent;
  config::arena_deinit(*record.arena);
  parent.destroy(record.arena);
  record = InspectorKeyEvent{};
}

namespace {

// Keeps the order: the oldest entry moves to the front.
bool ring_grow(InspectorKeyRing& ring, const Allocator& allocator) {
  // Capacities run 2, 4, 8, 16, 32, 50: the last doubling would give 64 and is capped.
  uint32_t capacity =
      ring.capacity == 0 ? kInspectorKeyRingInitial : std::min(ring.capacity * 2, kInspectorKeyRingMax);
  auto* items = static_cast<InspectorKeyEvent*>(
      allocator.alloc(capacity * sizeof(InspectorKeyEvent), alignof(InspectorKeyEvent)));
  if (items == nullptr) return false;
  for (uint32_t i = 0; i < ring.len; ++i) items[i] = ring.items[(ring.start + i) % ring.capacity];
  allocator.free(ring.items, ring.capacity * sizeof(InspectorKeyEvent), alignof(InspectorKeyEvent));
  ring.items = items;
  ring.capacity = capacity;
  ring.start = 0;
  return true;
}

}  // namespace

Result<void> inspector_record_key_event(InspectorKeyRing& ring, const Allocator& allocator,
                                        const InspectorKeyEvent& record) {
  if (ring.len == ring.capacity && ring.capacity < kInspectorKeyRingMax) (void)ring_grow(ring, allocator);
  // At the maximum the oldest record is freed before its slot is reused: with start 49, start
  // moves to 0 and the new record lands in slot 49.
  if (ring.len == ring.capacity && ring.capacity == kInspectorKeyRingMax) {
    inspector_key_event_deinit(ring.items[ring.start]);
    ring.start = (ring.start + 1) % ring.capacity;
    --ring.len;
  }
  // Still full here means that growth failed below the maximum; nothing was evicted, and the
  // caller keeps the record.
  if (ring.len == ring.capacity) return fail(Error::OutOfMemory);
  ring.items[(ring.start + ring.len) % ring.capacity] = record;
  ++ring.len;
  return {};
}

InspectorKeyEvent* inspector_key_ring_next(InspectorKeyRingIterator& it) {
  const InspectorKeyRing& ring = *it.ring;
  if (it.index >= ring.len) return nullptr;
  // With start 2, capacity 3 and len 3, the first backward step gives offset 2 and slot (2 + 2) %
  // 3 = 1.
  uint32_t offset = it.backward ? ring.len - 1 - it.index : it.index;
  ++it.index;
  return &ring.items[(ring.start + offset) % ring.capacity];
}

void inspector_key_ring_deinit(InspectorKeyRing& ring, const Allocator& allocator) {
  for (uint32_t i = 0; i < ring.len; ++i)
    inspector_key_event_deinit(ring.items[(ring.start + i) % ring.capacity]);
  allocator.free(ring.items, ring.capacity * sizeof(InspectorKeyEvent), alignof(InspectorKeyEvent));
  ring = InspectorKeyRing{};
}

}  // namespace plinket::runtime
