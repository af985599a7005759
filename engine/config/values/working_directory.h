// `working-directory`: where new surfaces start: the home directory, the
// directory of the surface they come from, or a path.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/allocator.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class WorkingDirectoryKind : uint8_t {
  home = 0,
  inherit = 1,
  path = 2,
};

// `path` (in the arena, no NUL, as written: "~/" is expanded later) for the
// path kind.
struct WorkingDirectory {
  WorkingDirectoryKind kind = WorkingDirectoryKind::inherit;
  std::string_view path;
};

// Trimmed of ASCII whitespace, then one pair of enclosing double quotes
// removed; "home" and "inherit" are the words. Absent or blank: ValueRequired.
Result<WorkingDirectory> parse_working_directory(const Allocator& arena, ValueText text);

}  // namespace plinket::config
