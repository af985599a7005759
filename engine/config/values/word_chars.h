// `selection-word-chars`: the characters that end a word when a selection
// grows by words. U+0000 always comes first.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Each escape (the string-literal table, its value taken as a codepoint)
// or UTF-8 character of the text, blanks included, after U+0000; replaces
// the list. Absent: ValueRequired; a bad escape or bad UTF-8: InvalidValue.
Result<void> parse_word_chars(List<uint32_t>& list, const Allocator& arena, ValueText text);

}  // namespace plinket::config
