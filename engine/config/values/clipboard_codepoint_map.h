// `clipboard-codepoint-map`: codepoint ranges replaced, in text copied to
// the clipboard, by one codepoint or by a text (possibly empty).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/codepoint_range.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

enum class ClipboardReplacementKind : uint8_t {
  codepoint = 0,
  text = 1,
};

// `text` (valid UTF-8, in the arena without a NUL) for the text kind.
struct ClipboardReplacement {
  ClipboardReplacementKind kind = ClipboardReplacementKind::codepoint;
  uint32_t codepoint = 0;
  std::string_view text;
};

struct ClipboardCodepointEntry {
  CodepointRange range;
  ClipboardReplacement replacement;
};

using ClipboardCodepointMap = List<ClipboardCodepointEntry>;

// RANGES=REPLACEMENT, both trimmed of blanks; a replacement beginning with
// "U+" is a codepoint, anything else a text. Appends one entry per range;
// on a bad range the entries before it stay. Absent: ValueRequired; no
// "=", a bad codepoint or invalid UTF-8: InvalidValue.
Result<void> parse_clipboard_codepoint_map(ClipboardCodepointMap& map, const Allocator& arena, ValueText text);

}  // namespace plinket::config
