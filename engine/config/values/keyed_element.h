// KEY:VALUE elements of a quoted comma list (themes, scroll multipliers):
// both trimmed of blanks, the value decoded when it stands in quotes.
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::config {

// `value` NUL-terminated in the arena.
struct KeyedElement {
  std::string_view key;
  std::string_view value;
};

// An empty element, no ":" or a bad quoted value: InvalidValue.
Result<KeyedElement> keyed_element_read(const Allocator& arena, std::string_view element);

}  // namespace plinket::config
