// The logical line around a pin: the soft-wrapped rows that make one line,
// optionally cut where the semantic content (prompt, input, output) changes
// and trimmed of blanks. A triple click selects it and the link search
// matches its patterns against it. Called with the terminal mutex held;
// allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::runtime {

// `whitespace` absent: no trimming; present (even empty): cells without
// text and cells whose code point is in the set are trimmed from both ends.
// `semantic`: the line stops where the semantic content of the pin's cell
// changes.
struct LineOptions {
  terminal::Pin pin;
  std::optional<std::span<const uint32_t>> whitespace;
  bool semantic = false;
};

// An untracked, non-rectangular selection, or none when trimming leaves
// nothing.
std::optional<terminal::Selection> select_line(const LineOptions& options);

}  // namespace plinket::runtime
