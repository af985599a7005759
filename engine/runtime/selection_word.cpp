/*
 * Selects the word at a pin by deciding whether its character is a boundary one, then walking left
 * and right while the neighbours are of the same class. The start cell and both walks read
 * characters through the same function, so wide characters and their spacers are classed alike
 * everywhere.
 */
#include "engine/runtime/selection_word.h"

#include <algorithm>

#include "engine/runtime/pin_cell.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

using terminal::Pin;
using terminal::Wide;

namespace {

struct WordClass {
  std::span<const uint32_t> boundary;
  bool is_boundary = false;

  // Whether the cell continues the word: it has text of the same class.
  bool continues(Pin pin) const {
    std::optional<uint32_t> cp = cell_word_codepoint(pin);
    // A cell without text is in neither class, so it ends runs of spaces as well as words.
    if (!cp) return false;
    return (std::ranges::find(boundary, *cp) != boundary.end()) == is_boundary;
  }
};

Pin word_end(Pin pin, const WordClass& word) {
  Pin current = pin;
  while (true) {
    // Without a wrap the word stops at the row's end, even if the next row starts with the same
    // class.
    if (current.x == pin_last_column(current) && !pin_row(current).wrap) return current;
    std::optional<Pin> next = terminal::pin_right_wrap(current);
    if (!next || !word.continues(*next)) return current;
    current = *next;
  }
}

Pin word_start(Pin pin, const WordClass& word) {
  Pin current = pin;
  while (true) {
    if (current.x == 0) {
      // The wrap flag is kept on the upper row, so from column 0 the row above has to be asked.
      std::optional<Pin> above = pin_row_above(current);
      if (!above || !pin_row(*above).wrap) return current;
    }
    std::optional<Pin> previous = pin_left_wrap(current);
    if (!previous || !word.continues(*previous)) return current;
    current = *previous;
  }
}

}  // namespace

std::optional<uint32_t> cell_word_codepoint(Pin pin) {
  Pin source = pin;
  switch (pin_cell(pin).wide) {
    case Wide::narrow:
    case Wide::wide:
      break;
    case Wide::spacer_tail:
      if (pin.x == 0) return std::nullopt;
      source.x = pin.x - 1;
      break;
    case Wide::spacer_head: {
      std::optional<Pin> next = pin_row_below(pin);
      // The spacer has no character of its own; if no wide cell follows it below, it stands for
      // nothing.
      if (!next || pin_cell(*next).wide != Wide::wide) return std::nullopt;
      source = *next;
      break;
    }
  }
  if (!pin_cell_has_text(source)) return std::nullopt;
  return pin_cell(source).codepoint();
}

std::optional<terminal::Selection> selection_word_at(Pin pin, std::span<const uint32_t> boundary) {
  std::optional<uint32_t> cp = cell_word_codepoint(pin);
  if (!cp) return std::nullopt;
  WordClass word{boundary, std::ranges::find(boundary, *cp) != boundary.end()};
  return terminal::selection_untracked(word_start(pin, word), word_end(pin, word), false);
}

}  // namespace plinket::runtime
