// The inspector as the io-reader sees it: while one is attached, every byte
// of program output is handed to its recorder before the stream applies it.
// The recorder keeps its own parser state and never changes the terminal.
// The key path appends every key event to its ring, the pointer path keeps
// the last pointer position, and the renderer reads the overlays the
// inspector switched on; all under the terminal mutex.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/runtime/inspector_key_event.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

// Bits of `Inspector::overlay_features`.
inline constexpr uint8_t kInspectorOverlayHyperlinks = 1;
inline constexpr uint8_t kInspectorOverlaySemanticPrompts = 2;

// Surface pixels, and the viewport cell under the pointer when there is one.
struct InspectorPointer {
  double x = 0;
  double y = 0;
  std::optional<terminal::Pin> pin;
};

struct Inspector {
  void* userdata = nullptr;
  void (*record_vt_byte)(void* userdata, terminal::Terminal& terminal, uint8_t byte) = nullptr;
  // The key events of the surface, on the surface's allocator.
  InspectorKeyRing key_events;
  InspectorPointer last_pointer;
  uint8_t overlay_features = 0;
};

inline void inspector_record_vt_action(Inspector& inspector, terminal::Terminal& terminal, uint8_t byte) {
  if (inspector.record_vt_byte != nullptr) inspector.record_vt_byte(inspector.userdata, terminal, byte);
}

}  // namespace plinket::runtime
