#include "OrvaneApp/PaneStack.h"

#include <random>

namespace orvane {

CanvasUUID CanvasUUID::random() {
  // Seeded once per thread from the system's entropy; identifiers need to
  // be unique, not secret.
  thread_local std::mt19937_64 generator{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
  }()};
  CanvasUUID id{generator(), generator()};
  id.high = (id.high & ~0xf000ull) | 0x4000ull;                       // version 4
  id.low = (id.low & 0x3fffffffffffffffull) | 0x8000000000000000ull;  // RFC 4122 variant
  return id;
}

}  // namespace orvane
