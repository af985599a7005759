// The data sent to the program of a new surface, in order: raw texts (with
// string-literal escapes, decoded when sent) and files to read.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class InputKind : uint8_t {
  raw = 0,
  path = 1,
};

// `text` as written (escapes undecoded), NUL-terminated in the arena.
struct InputEntry {
  InputKind kind = InputKind::raw;
  std::string_view text;
};

using InputList = List<InputEntry>;

// "raw:" or "path:" in front (the prefix trimmed of blanks) chooses the
// kind; anything else is raw text as a whole. The escapes are checked, not
// decoded: their errors fail the value. Absent: ValueRequired; empty:
// empties the list.
Result<void> parse_input_entry(InputList& list, const Allocator& arena, ValueText text);

}  // namespace plinket::config
