// What a surface shares with its renderer thread: the terminal mutex, the
// terminal, the inspector while one is attached, what the renderer shows
// of the surface's input (preedit, the pointer's cell, the modifiers), and
// the two counters by which the io-reader yields the mutex to a renderer
// that waits for it. The input fields are written and read with the
// terminal mutex held.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/futex.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct Inspector;

// One codepoint of the input method's uncommitted text.
struct PreeditCodepoint {
  uint32_t codepoint = 0;  // 21 bits
  bool wide = false;
};

// The viewport cell under the pointer.
struct PointerCell {
  uint16_t x = 0;
  uint32_t y = 0;
};

struct RendererState {
  FutexMutex* mutex = nullptr;
  terminal::Terminal* terminal = nullptr;
  Inspector* inspector = nullptr;
  // The surface owns the codepoints; `preedit_present` with none is an
  // empty preedit, which still shows as one.
  std::span<const PreeditCodepoint> preedit;
  bool preedit_present = false;
  std::optional<PointerCell> pointer;  // none when the pointer is off the grid
  uint16_t mods = 0;                   // plinket_input_mods_e bits
  std::atomic<uint32_t> renderers_waiting{0};
  // Incremented, with a futex wake, each time the renderer releases the mutex.
  std::atomic<uint32_t> lock_releases{0};
};

}  // namespace plinket::runtime
