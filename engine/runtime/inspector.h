// The inspector as the io-reader sees it: while one is attached, every byte
// of program output is handed to its recorder before the stream applies it.
// The recorder keeps its own parser state and never changes the terminal.
// The key path appends every key event to its ring.
#pragma once

#include <cstdint>

#include "engine/runtime/inspector_key_event.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct Inspector {
  void* userdata = nullptr;
  void (*record_vt_byte)(void* userdata, terminal::Terminal& terminal, uint8_t byte) = nullptr;
  // The key events of the surface, on the surface's allocator.
  InspectorKeyRing key_events;
};

inline void inspector_record_vt_action(Inspector& inspector, terminal::Terminal& terminal, uint8_t byte) {
  if (inspector.record_vt_byte != nullptr) inspector.record_vt_byte(inspector.userdata, terminal, byte);
}

}  // namespace plinket::runtime
