// Identifiers for tests, numbered: the number in the last eight bytes.
#pragma once

#include <cstdint>

#include "OrvaneApp/base/Uuid.h"

namespace orvane::testing {

inline Uuid numberedUuid(uint64_t n) {
  Uuid made;
  for (size_t i = 0; i < 8; ++i) made.bytes[15 - i] = uint8_t(n >> (8 * i));
  return made;
}

inline uint64_t uuidNumber(const Uuid& id) {
  uint64_t n = 0;
  for (size_t i = 8; i < 16; ++i) n = n << 8 | id.bytes[i];
  return n;
}

}  // namespace orvane::testing
