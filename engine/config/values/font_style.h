// The face style a font family is asked for: the family's default, none
// (the style is disabled), or a named style such as "Bold Italic".
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// `default` and `false` are C++ keywords: the kinds are default_ and disabled.
enum class FontStyleKind : uint8_t {
  default_ = 0,
  disabled = 1,
  named = 2,
};

// `name` (NUL-terminated in the arena) only for the named kind.
struct FontStyle {
  FontStyleKind kind = FontStyleKind::default_;
  std::string_view name;
};

// "default", "false", else the text as written. Absent: ValueRequired.
Result<FontStyle> parse_font_style(const Allocator& arena, ValueText text);

}  // namespace plinket::config
