// Paths of configuration values: a text and whether the file must exist.
// "?" in front marks a path optional; one pair of enclosing double quotes
// is removed; nothing else is unquoted, and nothing is trimmed or expanded.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class PathKind : uint8_t {
  required = 0,
  optional = 1,
};

// `text` NUL-terminated in the arena, never empty.
struct Path {
  PathKind kind = PathKind::required;
  std::string_view text;
};

using PathList = List<Path>;

// Absent or empty text, or a path that is empty once its mark and quotes
// are gone: the field stays as it was.
Result<void> parse_path(std::optional<Path>& field, const Allocator& arena, ValueText text);

// Absent: ValueRequired; empty: empties the list; else appends one path
// (none when it is empty as above).
Result<void> parse_path_list(PathList& list, const Allocator& arena, ValueText text);

}  // namespace plinket::config
