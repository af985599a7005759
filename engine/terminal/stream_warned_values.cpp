#include "engine/terminal/stream_warned_values.h"

#include <atomic>

namespace plinket::terminal {

namespace {

constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no u16 value looks like this

// Each slot is empty or holds one value; a claimed slot never changes again.
constinit std::atomic<uint32_t> warned_values[kStreamWarnedValueSlots] = {
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
};

}  // namespace

bool stream_warned_values_claim(uint16_t value) {
  for (auto& slot : warned_values) {
    uint32_t held = slot.load(std::memory_order_acquire);
    if (held == value) return false;
    if (held != kEmpty) continue;
    if (slot.compare_exchange_strong(held, value, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
      return true;
    }
    // Another thread claimed this slot first: with our value, or another.
    if (held == value) return false;
  }
  return false;
}

void stream_warned_values_reset_for_tests() {
  for (auto& slot : warned_values) slot.store(kEmpty, std::memory_order_release);
}

}  // namespace plinket::terminal
