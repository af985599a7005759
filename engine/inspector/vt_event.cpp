/*
 * Sorts parser tags into event kinds and manages the memory of a recorded event. vt_event_init
 * gives each event an arena, vt_event_arena hands out its allocator for text and metadata, and
 * vt_event_deinit releases everything together. The metadata map is a small array searched from
 * the front, with its storage in the arena passed to it.
 */
#include "engine/inspector/vt_event.h"

#include <cstring>

#include "engine/config/values/arena.h"

namespace plinket::inspector {

namespace {

// A description and a few metadata values fit in one block.
constexpr size_t kEventArenaBytes = 512;
constexpr uint32_t kMetadataInitialCapacity = 8;

}  // namespace

VtEventKind vt_event_kind(terminal::ParserActionTag tag) {
  using T = terminal::ParserActionTag;
  switch (tag) {
    case T::print:
      return VtEventKind::print;
    case T::execute:
      return VtEventKind::execute;
    case T::csi_dispatch:
      return VtEventKind::csi;
    case T::esc_dispatch:
      return VtEventKind::esc;
    case T::osc_dispatch:
      return VtEventKind::osc;
    case T::dcs_hook:
    case T::dcs_put:
    case T::dcs_unhook:
      return VtEventKind::dcs;
    case T::apc_start:
    case T::apc_put:
    case T::apc_end:
      return VtEventKind::apc;
  }
  return VtEventKind::print;
}

// The value is copied into the arena but the key is stored as given, so its characters must
// outlive the map; string literals do. When an allocation fails, the map keeps its old entries.
Result<void> vt_metadata_put(VtMetadata& map, const Allocator& arena, std::string_view key, std::string_view value) {
  char* copy = static_cast<char*>(arena.alloc(value.size() + 1, 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  if (!value.empty()) std::memcpy(copy, value.data(), value.size());
  copy[value.size()] = '\0';
  std::string_view stored{copy, value.size()};
  for (uint32_t i = 0; i < map.len; ++i) {
    if (map.entries[i].key != key) continue;
    map.entries[i].value = stored;
    return {};
  }
  if (map.len == map.capacity) {
    // Capacity runs 8, 16, 32, so the ninth distinct key causes the first move.
    const uint32_t capacity = map.capacity == 0 ? kMetadataInitialCapacity : map.capacity * 2;
    auto* entries = static_cast<VtMetadataEntry*>(
        arena.alloc(capacity * sizeof(VtMetadataEntry), alignof(VtMetadataEntry)));
    if (entries == nullptr) return fail(Error::OutOfMemory);
    for (uint32_t i = 0; i < map.len; ++i) entries[i] = map.entries[i];
    // The old table stays in the arena until the event goes.
    map.entries = entries;
    map.capacity = capacity;
  }
  map.entries[map.len++] = VtMetadataEntry{key, stored};
  return {};
}

std::optional<std::string_view> vt_metadata_get(const VtMetadata& map, std::string_view key) {
  for (uint32_t i = 0; i < map.len; ++i) {
    if (map.entries[i].key == key) return map.entries[i].value;
  }
  return std::nullopt;
}

Result<InspectorVtEvent> vt_event_init(const Allocator& allocator) {
  InspectorVtEvent event;
  // The arena has its own allocation, so the event can be returned by value while the arena stays
  // where it is.
  event.arena = allocator.create<config::Arena>();
  if (event.arena == nullptr) return fail(Error::OutOfMemory);
  event.arena->parent = allocator;
  event.arena->buffer_size = kEventArenaBytes;
  return event;
}

Allocator vt_event_arena(const InspectorVtEvent& event) { return config::arena_allocator(*event.arena); }

void vt_event_deinit(InspectorVtEvent& event) {
  if (event.arena == nullptr) return;
  // Copied out first, because the allocator is stored inside the arena it is about to destroy.
  Allocator parent = event.arena->parent;
  config::arena_deinit(*event.arena);
  parent.destroy(event.arena);
  event = InspectorVtEvent{};
}

}  // namespace plinket::inspector
