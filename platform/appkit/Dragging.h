// What another program drags over a window: its contents as a pasteboard,
// where the pointer is, whether the source lets it be copied and the
// modifier keys held.
#pragma once

#include <cstdint>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class Pasteboard;

struct DraggingInfo {
  const Pasteboard& pasteboard;
  Point locationInWindow;
  bool sourceAllowsCopy = true;
  uint32_t modifierFlags = 0;
};

}  // namespace orvane::platform
