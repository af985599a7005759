// What a surface shares with its renderer thread: the terminal mutex, the
// terminal, the inspector while one is attached, what the renderer shows
// of the surface's input (the input method's composition, the pointer's
// cell, the modifiers), the two counters by which the io-reader yields the
// mutex to a renderer that waits for it, and the output it applies. The
// input fields are written and read with the terminal mutex held.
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

// One cell of the input method's composition; wide ones take two cells.
struct PreeditCell {
  uint32_t codepoint : 21 = 0;
  uint32_t wide : 1 = 0;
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
  // The composition the renderer draws at the cursor, from the surface's
  // allocator, replaced whole; null: none (never an empty list). Set with
  // `preedit_changed` under the mutex; the frame update clears the flag.
  PreeditCell* preedit = nullptr;
  uint32_t preedit_len = 0;
  bool preedit_changed = false;
  std::optional<PointerCell> pointer;  // none when the pointer is off the grid
  uint16_t mods = 0;                   // plinket_input_mods_e bits
  std::atomic<uint32_t> renderers_waiting{0};
  // Incremented, with a futex wake, each time the renderer releases the mutex.
  std::atomic<uint32_t> lock_releases{0};
  // The program output the io-reader has taken to apply, in bytes: what
  // tells the renderer a flood from a key's echo.
  std::atomic<uint64_t> output_bytes{0};
  // What io-gather has read from the pty and what the io-reader has applied
  // of it, in bytes: a reader of the screen waits until the second reaches
  // the first plus what the pty still held when it asked.
  std::atomic<uint64_t> gathered_bytes{0};
  std::atomic<uint64_t> applied_bytes{0};
};

}  // namespace plinket::runtime
