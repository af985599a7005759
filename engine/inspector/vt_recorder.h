// The recorder: the handler of the inspector's second stream over the
// program's output. It does nothing to the terminal; each parser action
// met outside ground becomes an event in the VT ring, after the pause, the
// kind filter and the text filter, numbered by the inspector's counter
// (which every action seen while bound advances, recorded or not).
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/inspector/circular_buffer.h"
#include "engine/inspector/vt_event.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/stream_action.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::inspector {

struct Inspector;

inline constexpr uint32_t kVtRingInitial = 2;
inline constexpr uint32_t kVtRingMax = 100;

// Present only while the io-reader feeds one byte, under the terminal mutex.
struct VtRecorderBinding {
  const Allocator* allocator = nullptr;
  terminal::Terminal* terminal = nullptr;
  CircularBuffer<InspectorVtEvent>* ring = nullptr;
};

struct VtRecorder {
  Inspector* inspector = nullptr;
  VtRecorderBinding binding;

  // Fast-path actions (text, controls in ground) reach no event.
  Result<void> vt(const terminal::StreamAction&) { return {}; }
  // Always taken: recorded when bound, dropped otherwise.
  bool parser_action(const terminal::ParserAction& action);
};

// The steps for one action; an error has lost the event only.
Result<void> vt_recorder_record(VtRecorder& recorder, const terminal::ParserAction& action);

// Stores an event, growing the ring 2, 4 ... 64, 100, then overwriting the
// oldest (released first). OutOfMemory leaves the event to the caller.
Result<void> vt_ring_store(CircularBuffer<InspectorVtEvent>& ring, const Allocator& allocator,
                           const InspectorVtEvent& event);

// Releases every event; the capacity stays.
void vt_ring_clear(CircularBuffer<InspectorVtEvent>& ring);

// The io-reader's entry (`runtime::Inspector::record_vt_byte`): binds the
// recorder to the terminal and the ring, feeds one byte, unbinds.
void vt_recorder_feed(void* inspector, terminal::Terminal& terminal, uint8_t byte);

}  // namespace plinket::inspector
