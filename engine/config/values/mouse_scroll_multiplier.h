// `mouse-scroll-multiplier`: how far one scroll step goes, apart for
// precise (pixel) devices and notched wheels.
#pragma once

#include "engine/base/error.h"
#include "engine/base/allocator.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

struct MouseScrollMultiplier {
  double precision = 1;
  double discrete = 3;

  friend bool operator==(MouseScrollMultiplier, MouseScrollMultiplier) = default;
};

// "precision:N,discrete:N" changes what it names of `field` (an empty N
// restores that default); a text that is no such list but one number sets
// both. Absent: ValueRequired; comma-list errors as they are; else
// InvalidValue, and the field is unchanged on any error.
Result<void> parse_mouse_scroll_multiplier(MouseScrollMultiplier& field, const Allocator& arena, ValueText text);

}  // namespace plinket::config
