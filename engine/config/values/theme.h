// `theme`: the theme for a light and for a dark appearance, one name for
// both or "light:NAME,dark:NAME" (names with "," or ":" in double quotes).
#pragma once

#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Both NUL-terminated in the arena; one copy when they came as one name.
struct ConfigTheme {
  std::string_view light;
  std::string_view dark;
};

// Without any ":" the whole text, trimmed of blanks and quotes kept, names
// both. Otherwise a quoted comma list in which "light" and "dark" must both
// be given; a key given again replaces its name. Absent: ValueRequired;
// comma-list errors as they are; anything else: InvalidValue.
Result<ConfigTheme> parse_theme(const Allocator& arena, ValueText text);

}  // namespace plinket::config
