/*
 * Finds the start of the area a shell will redraw after a resize, and records when the input there
 * was submitted. Submission sets a flag that makes the lookup return none from then on, while it
 * stays set.
 */
#include "engine/terminal/screen/screen_prompt.h"

#include "engine/base/log.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

std::optional<Pin> screen_prompt_resize_pin(Screen& screen, TerminalFlags flags) {
  const ScreenCursor& cursor = screen.cursor;
  if (cursor.semantic_content == 0 || screen.prompt_submitted) return std::nullopt;
  switch (flags.prompt_redraw) {
    case 0: {
      // Searches upwards from the cursor's own row without a limit, so a prompt of several rows is
      // found at its first.
      PromptIterator it{.current = *cursor.page_pin, .limit = std::nullopt, .direction = Direction::up};
      std::optional<Pin> start = screen_prompt_iterator_next(it);
      if (!start) log_warn("screen", "cursor on prompt line but promptIterator found no prompt");
      return start;
    }
    case 2: {
      // The last line of the prompt with the input after it: one line that
      // may have wrapped over rows above the cursor's.
      Pin start{cursor.page_pin->node, cursor.page_pin->y, 0};
      RowIterator rows = row_iterator(start, Direction::up, std::nullopt);
      while (std::optional<Pin> row = row_iterator_next(rows)) {
        start = *row;
        // The first row that does not continue another ends the climb. If rows 6 and 7 are
        // continuations and row 5 is not, a cursor on row 7 gives row 5.
        if (!page_row(page_node_page(*row->node), row->y).wrap_continuation) break;
      }
      return Pin{start.node, start.y, 0};
    }
    default: return std::nullopt;
  }
}

void screen_prompt_submit(Screen& screen) {
  if (screen.cursor.semantic_content != 0) screen.prompt_submitted = true;
}

}  // namespace plinket::terminal
