// Repeatable strings (font families, font features): each value appends a
// copy; the command-line loader raises `replace_on_next` so that its first
// value replaces what the files gave instead of adding to it.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Each text NUL-terminated in the arena.
struct RepeatableString {
  List<std::string_view> list;
  bool replace_on_next = false;
};

// Absent: ValueRequired; empty: empties the list. An OutOfMemory after the
// flag emptied the list leaves it empty.
Result<void> parse_repeatable_string(RepeatableString& field, const Allocator& arena, ValueText text);

}  // namespace plinket::config
