#include "engine/runtime/selection_output.h"

#include "engine/runtime/pin_cell.h"
#include "engine/runtime/screen_last_command.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

using terminal::Pin;

namespace {

// Output above the first prompt: from the first cell of the screen to the
// last cell with text before the prompt row below the pin.
std::optional<terminal::Selection> output_before_first_prompt(const terminal::Screen& screen, Pin pin) {
  terminal::PromptIterator below{
      .current = pin, .limit = std::nullopt, .direction = terminal::Direction::down};
  std::optional<Pin> prompt = terminal::screen_prompt_iterator_next(below);
  if (!prompt) return std::nullopt;
  std::optional<Pin> end = pin_row_above(*prompt);
  if (end) end->x = pin_last_column(*end);
  while (end && !pin_cell_has_text(*end)) end = pin_left_wrap(*end);
  if (!end) return std::nullopt;
  return terminal::selection_untracked(Pin{screen.pages.first, 0, 0}, *end, false);
}

}  // namespace

std::optional<terminal::Selection> selection_output_at(const terminal::Screen& screen, Pin pin) {
  if (pin_cell_semantic(pin) != SemanticContent::output) return std::nullopt;
  terminal::PromptIterator above{.current = pin, .limit = std::nullopt, .direction = terminal::Direction::up};
  std::optional<Pin> prompt = terminal::screen_prompt_iterator_next(above);
  // The command's selection already ends on a cell with text.
  if (prompt) return screen_find_last_command(screen.pages, *prompt);
  return output_before_first_prompt(screen, pin);
}

}  // namespace plinket::runtime
