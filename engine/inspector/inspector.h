// The engine side of one surface's inspector: what the surface's threads
// feed (the key and VT event rings, the last pointer, through the runtime's
// record at its start) and what the inspector's windows read and keep
// (recording settings, selection, open windows, section states). Lives on
// the surface's allocator; read and written under the terminal mutex.
#pragma once

#include <imgui.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/inspector/circular_buffer.h"
#include "engine/inspector/vt_event.h"
#include "engine/inspector/vt_recorder.h"
#include "engine/runtime/inspector.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/stream.h"

namespace plinket::inspector {

using RecordingStream = terminal::Stream<VtRecorder>;

struct CellInspectorState {
  uint16_t x = 0;
  uint32_t y = 0;
  terminal::PointTag space = terminal::PointTag::viewport;
};

struct SectionState {
  bool detached = false;
  bool dock_on_detach = true;
  bool dock_pending = true;
};

enum class Section : uint8_t { misc, layout, mouse, color, modes };
inline constexpr size_t kSectionCount = 5;

inline constexpr uint8_t kScreenWindowPrimary = 1;
inline constexpr uint8_t kScreenWindowAlternate = 2;

// `shared` comes first: the runtime reaches the rest through its userdata.
struct Inspector {
  runtime::Inspector shared;
  Allocator allocator;  // the surface's
  CircularBuffer<InspectorVtEvent> vt_events;
  RecordingStream recording;
  uint64_t next_seq = 1;
  ImGuiTextFilter text_filter;
  std::bitset<11> excluded_kinds{1u << uint8_t(terminal::ParserActionTag::print)};
  bool paused = false;

  // The Terminal IO window's selection, by sequence number.
  std::optional<uint64_t> selected_seq;
  bool scroll_to_selection = false;
  bool selected_by_keyboard = false;

  uint8_t open_screen_windows = 0;
  std::array<CellInspectorState, 2> cell_inspector{};  // primary, alternate
  bool palette_open = false;
  std::array<SectionState, kSectionCount> sections{};
};

inline Inspector& inspector_from_shared(runtime::Inspector& shared) {
  return *static_cast<Inspector*>(shared.userdata);
}

// A fresh inspector with empty rings of two, its recording stream's OSC
// parser on `allocator` as the terminal's own. OutOfMemory leaves nothing.
Result<Inspector*> inspector_create(const Allocator& allocator);

// Frees every event (the key events' buffers and the VT events' arenas),
// both rings' storage and whatever the recording stream still holds.
void inspector_deinit(Inspector& inspector);
// inspector_deinit, then the record itself.
void inspector_free(Inspector* inspector);

bool inspector_kind_excluded(const Inspector& inspector, terminal::ParserActionTag tag);
void inspector_set_kind_excluded(Inspector& inspector, terminal::ParserActionTag tag, bool excluded);

}  // namespace plinket::inspector
