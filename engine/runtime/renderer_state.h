// What a surface shares with its renderer thread: the terminal mutex, the
// terminal, the inspector while one is attached, and the two counters by
// which the io-reader yields the mutex to a renderer that waits for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/futex.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {

struct Inspector;

struct RendererState {
  FutexMutex* mutex = nullptr;
  terminal::Terminal* terminal = nullptr;
  Inspector* inspector = nullptr;
  std::atomic<uint32_t> renderers_waiting{0};
  // Incremented, with a futex wake, each time the renderer releases the mutex.
  std::atomic<uint32_t> lock_releases{0};
};

}  // namespace plinket::runtime
