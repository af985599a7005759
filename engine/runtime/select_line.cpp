/*
 * Finds the line by reading the pin's cell for the content to keep to, walking up and then down
 * from the pin over rows joined by their wrap flags, and optionally trimming blanks from both
 * ends. Both walks start at the pin and rely on its own cell matching that content.
 */
#include "engine/runtime/select_line.h"

#include <algorithm>

#include "engine/runtime/pin_cell.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

using terminal::Pin;

namespace {

// The semantic content the line keeps to, when it keeps to one.
struct LineKind {
  bool semantic = false;
  SemanticContent content = SemanticContent::output;

  // Without semantic matching no cell differs, so only wrap flags bound the line.
  bool differs(Pin pin) const { return semantic && pin_cell_semantic(pin) != content; }
};

Pin at(Pin row, uint16_t x) { return Pin{row.node, row.y, x}; }

// The first column from `from` leftwards whose cell differs, if any.
std::optional<uint16_t> differing_leftwards(Pin row, int from, const LineKind& kind) {
  // A signed counter lets the loop end below column 0, and lets a caller pass -1 for a one-column
  // row.
  for (int x = from; x >= 0; --x) {
    if (kind.differs(at(row, static_cast<uint16_t>(x)))) return static_cast<uint16_t>(x);
  }
  return std::nullopt;
}

Pin line_start(Pin pin, const LineKind& kind) {
  if (kind.semantic) {
    if (std::optional<uint16_t> x = differing_leftwards(pin, pin.x, kind)) return at(pin, *x + 1);
  }
  Pin current = at(pin, 0);
  while (true) {
    std::optional<Pin> above = pin_row_above(current);
    if (!above || !pin_row(*above).wrap) return current;
    if (kind.semantic) {
      uint16_t last = pin_last_column(*above);
      // A differing last column means the line starts at column 0 of `current`; one past it would
      // be off the row. Otherwise, with a prompt in columns 0-3 above, the start is column 4.
      if (kind.differs(at(*above, last))) return current;
      if (std::optional<uint16_t> x = differing_leftwards(*above, last - 1, kind)) return at(*above, *x + 1);
    }
    current = *above;
  }
}

// The rows below a line that is still wrapped at the last row do not exist:
// the line ends there.
Pin line_end(Pin pin, const LineKind& kind) {
  Pin row = pin;
  bool first = true;
  while (true) {
    uint16_t last = pin_last_column(row);
    if (kind.semantic) {
      for (uint32_t x = first ? pin.x : 0; x <= last; ++x) {
        if (!kind.differs(at(row, static_cast<uint16_t>(x)))) continue;
        if (x > 0) return at(row, static_cast<uint16_t>(x - 1));
        // Column 0 can differ only on a continuation row, since the pin's own cell matches, so a
        // row above exists.
        std::optional<Pin> above = pin_row_above(row);
        return at(*above, pin_last_column(*above));
      }
    }
    std::optional<Pin> below = pin_row(row).wrap ? pin_row_below(row) : std::nullopt;
    if (!below) return at(row, last);
    row = *below;
    first = false;
  }
}

bool is_blank(Pin pin, std::span<const uint32_t> whitespace) {
  if (!pin_cell_has_text(pin)) return true;
  return std::ranges::find(whitespace, pin_cell(pin).codepoint()) != whitespace.end();
}

// `start` moves first: once it rests on a non-blank cell, `end` stops there at the latest. "  ab
// cd   " gives columns 2 to 6.
std::optional<terminal::Selection> trimmed(Pin start, Pin end, std::span<const uint32_t> whitespace) {
  while (is_blank(start, whitespace)) {
    if (start == end) return std::nullopt;
    std::optional<Pin> next = terminal::pin_right_wrap(start);
    if (!next) return std::nullopt;
    start = *next;
  }
  while (is_blank(end, whitespace)) end = *pin_left_wrap(end);
  return terminal::selection_untracked(start, end, false);
}

}  // namespace

std::optional<terminal::Selection> select_line(const LineOptions& options) {
  LineKind kind{.semantic = options.semantic};
  if (kind.semantic) kind.content = pin_cell_semantic(options.pin);
  Pin start = line_start(options.pin, kind);
  Pin end = line_end(options.pin, kind);
  if (!options.whitespace) return terminal::selection_untracked(start, end, false);
  return trimmed(start, end, *options.whitespace);
}

}  // namespace plinket::runtime
