/*
 * Finds a command's output in one forward walk from its prompt to the cell before the next prompt.
 * The first loop stops at the first output cell with text. The second continues with the same
 * iterator, extending the end until a cell that is not output.
 */
#include "engine/runtime/screen_last_command.h"

#include "engine/runtime/pin_cell.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

using terminal::Pin;

namespace {

bool is_output(Pin pin) { return pin_cell_semantic(pin) == SemanticContent::output; }

// The last cell before the next prompt, or of the list without one.
Pin command_limit(const terminal::PageList& list, Pin prompt) {
  terminal::PromptIterator prompts{
      .current = prompt, .limit = std::nullopt, .direction = terminal::Direction::down};
  // The iterator yields the prompt it starts on first; without dropping it, the limit would fall
  // above the command itself.
  terminal::screen_prompt_iterator_next(prompts);  // the prompt itself
  if (std::optional<Pin> next = terminal::screen_prompt_iterator_next(prompts)) {
    if (std::optional<Pin> above = pin_row_above(*next)) {
      above->x = pin_last_column(*above);
      return *above;
    }
  }
  Pin last{list.last, static_cast<uint16_t>(terminal::page_node_rows(*list.last) - 1), 0};
  last.x = pin_last_column(last);
  return last;
}

}  // namespace

std::optional<terminal::Selection> screen_find_last_command(const terminal::PageList& list, Pin prompt) {
  terminal::CellIterator cells =
      terminal::cell_iterator(prompt, terminal::Direction::down, command_limit(list, prompt));
  std::optional<Pin> start;
  while (std::optional<Pin> cell = terminal::cell_iterator_next(cells)) {
    if (is_output(*cell) && pin_cell_has_text(*cell)) {
      start = cell;
      break;
    }
  }
  if (!start) return std::nullopt;
  Pin end = *start;
  while (std::optional<Pin> cell = terminal::cell_iterator_next(cells)) {
    if (!is_output(*cell)) break;
    // Output cells without text are passed over but do not move the end, so gaps inside the output
    // stay selected while trailing ones are left out.
    if (pin_cell_has_text(*cell)) end = *cell;
  }
  return terminal::selection_untracked(*start, end, false);
}

}  // namespace plinket::runtime
