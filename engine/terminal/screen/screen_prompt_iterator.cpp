/*
 * Steps from prompt to prompt over the rows' marks, one result per call. Between calls `current`
 * rests on the row where the next search begins, beyond the prompt just returned, and is empty
 * once the walk is over. Every step first asks at_limit, so the limit row itself is examined but
 * no row past it.
 */
#include "engine/terminal/screen/screen_prompt_iterator.h"

#include "engine/terminal/page/page_list.h"

namespace plinket::terminal {

namespace {

SemanticPrompt row_mark(Pin pin) { return page_row(page_node_page(*pin.node), pin.y).semantic_prompt; }

// None means that the list has no row further down.
std::optional<Pin> step_down(Pin pin) {
  PinMove move = pin_down_overflow(pin, 1);
  if (move.kind == PinMoveKind::overflow) return std::nullopt;
  return move.pin;
}

std::optional<Pin> step_up(Pin pin) {
  PinMove move = pin_up_overflow(pin, 1);
  if (move.kind == PinMoveKind::overflow) return std::nullopt;
  return move.pin;
}

// Compares rows and ignores the column, so a limit pin may stand anywhere in its row.
bool at_limit(const PromptIterator& it, Pin pin) {
  return it.limit && it.limit->node == pin.node && it.limit->y == pin.y;
}

Pin row_start(Pin pin) { return Pin{pin.node, pin.y, 0}; }

// The iterator then rests one row above `prompt`, or finishes.
Pin leave_upwards(PromptIterator& it, Pin prompt) {
  std::optional<Pin> above = at_limit(it, prompt) ? std::nullopt : step_up(prompt);
  it.current = above;
  return row_start(prompt);
}

std::optional<Pin> prompt_down(PromptIterator& it) {
  Pin pin = *it.current;
  // Any mark ends the search, a continuation included: a block whose first row was lost, or a
  // start inside a prompt, still counts as a prompt beginning at the row reached.
  while (row_mark(pin) == SemanticPrompt::none) {
    std::optional<Pin> next = at_limit(it, pin) ? std::nullopt : step_down(pin);
    if (!next) {
      it.current.reset();
      return std::nullopt;
    }
    pin = *next;
  }
  // Rest on the first row past the prompt's continuation rows.
  Pin last = pin;
  // Finished unless the loop finds a row beyond the block; running into the limit or the list's
  // end leaves it so.
  it.current.reset();
  while (!at_limit(it, last)) {
    std::optional<Pin> next = step_down(last);
    if (!next) break;
    if (row_mark(*next) != SemanticPrompt::prompt_continuation) {
      it.current = next;
      break;
    }
    last = *next;
  }
  return row_start(pin);
}

std::optional<Pin> prompt_up(PromptIterator& it) {
  Pin pin = *it.current;
  while (true) {
    SemanticPrompt mark = row_mark(pin);
    if (mark == SemanticPrompt::prompt) return leave_upwards(it, pin);
    // A continuation row only proves that the prompt begins here or higher up, so the search goes
    // on below.
    if (mark != SemanticPrompt::none) break;
    std::optional<Pin> above = at_limit(it, pin) ? std::nullopt : step_up(pin);
    if (!above) {
      it.current.reset();
      return std::nullopt;
    }
    pin = *above;
  }
  // Inside a prompt: climb its continuation rows to where it begins.
  while (true) {
    std::optional<Pin> above = at_limit(it, pin) ? std::nullopt : step_up(pin);
    // Nothing more may be read above, so the topmost row reached stands as the beginning, even
    // when the limit cuts the prompt short.
    if (!above) {
      it.current.reset();
      return row_start(pin);
    }
    SemanticPrompt mark = row_mark(*above);
    if (mark == SemanticPrompt::prompt_continuation) {
      pin = *above;
      continue;
    }
    // The row above carries the prompt's opening mark, so that row is the result, not `pin`.
    if (mark != SemanticPrompt::none) return leave_upwards(it, *above);
    // The unmarked row above is no part of the prompt; the next search can start right on it.
    it.current = above;
    return row_start(pin);
  }
}

}  // namespace

std::optional<Pin> screen_prompt_iterator_next(PromptIterator& it) {
  if (!it.current) return std::nullopt;
  return it.direction == Direction::down ? prompt_down(it) : prompt_up(it);
}

}  // namespace plinket::terminal
