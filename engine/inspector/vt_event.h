// One recorded parser action of the program's output: its number, kind and
// description, the cursor and scroll region at that moment and, for OSC
// commands, named details. Everything it refers to lives in its own arena,
// released in one go when the event leaves the ring.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::config {
struct Arena;
}

namespace plinket::inspector {

enum class VtEventKind : uint8_t { print, execute, csi, esc, osc, dcs, apc };

inline constexpr std::array<std::string_view, 7> kVtEventKindNames = {"print", "execute", "csi", "esc",
                                                                       "osc",   "dcs",     "apc"};

inline std::string_view vt_event_kind_name(VtEventKind kind) { return kVtEventKindNames[size_t(kind)]; }

VtEventKind vt_event_kind(terminal::ParserActionTag tag);

// Keys are constant texts; values are copies in the event's arena.
struct VtMetadataEntry {
  std::string_view key;
  std::string_view value;
};

// In insertion order; putting a present key replaces its value.
struct VtMetadata {
  VtMetadataEntry* entries = nullptr;
  uint32_t len = 0;
  uint32_t capacity = 0;
};

// Copies `value` into `arena`. OutOfMemory.
Result<void> vt_metadata_put(VtMetadata& map, const Allocator& arena, std::string_view key, std::string_view value);

// The value of a key, or none.
std::optional<std::string_view> vt_metadata_get(const VtMetadata& map, std::string_view key);

// The cursor of the active screen as recorded; its hyperlink pointer is not
// kept (the terminal may free that link), only a copy of the link's text.
struct InspectorVtEvent {
  uint64_t seq = 0;
  VtEventKind kind = VtEventKind::print;
  const char* description = "";  // NUL-terminated
  size_t description_len = 0;
  terminal::ScreenCursor cursor;
  std::optional<std::string_view> cursor_hyperlink_uri;
  terminal::ScrollRegion scroll_region;
  VtMetadata metadata;
  config::Arena* arena = nullptr;
  bool selected = false;
};

inline std::string_view vt_event_description(const InspectorVtEvent& event) {
  return {event.description, event.description_len};
}

// A fresh event with an empty arena over `allocator`. OutOfMemory.
Result<InspectorVtEvent> vt_event_init(const Allocator& allocator);
Allocator vt_event_arena(const InspectorVtEvent& event);
// Releases the arena and everything in it.
void vt_event_deinit(InspectorVtEvent& event);

}  // namespace plinket::inspector
