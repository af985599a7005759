/*
 * Turns the primary screen into bytes that can be kept, and decides when such bytes may be fed
 * into another terminal. Writing first asks whether the shell waits at a prompt; if it does, the
 * row where that prompt begins becomes the formatter's stop. The two feed helpers stand on either
 * side of a feed: a check before it and a pass over the rows after it. The C entry point runs the
 * writer inside a locked read of the surface.
 */
#include "engine/runtime/surface_history.h"

#include "engine/base/global_state.h"
#include "engine/runtime/pin_cell.h"
#include "engine/runtime/screen_format_content.h"
#include "engine/runtime/surface_locked_read.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

using terminal::Pin;
using terminal::PointTag;
using terminal::SemanticPrompt;

bool surface_at_prompt(const terminal::Terminal& terminal, bool child_exited) {
  // Once the child has exited nothing waits at the prompt, so a last row such as `$ echo` counts
  // as history and is kept.
  if (child_exited || terminal.active_key != terminal::ScreenKey::primary) return false;
  const terminal::ScreenCursor& cursor = terminal.active->cursor;
  if (cursor.page_row != nullptr && cursor.page_row->semantic_prompt != SemanticPrompt::none) return true;
  return static_cast<SemanticContent>(cursor.semantic_content) != SemanticContent::output;
}

std::optional<Pin> history_prompt_stop(const terminal::Screen& screen) {
  // Walking up from the very bottom without a limit makes the first result the nearest prompt.
  terminal::PromptIterator prompts{
      .current = terminal::page_list_get_bottom_right(screen.pages, PointTag::screen),
      .limit = std::nullopt,
      .direction = terminal::Direction::up};
  return terminal::screen_prompt_iterator_next(prompts);
}

bool surface_write_history(terminal::Terminal& terminal, bool child_exited, uint64_t lines,
                           const Allocator& allocator, plinket_string_s& out) {
  // Emptied before the first return, so that a false result leaves no old pointer behind.
  out = {};
  if ((terminal.screens.present & terminal::kScreenPrimaryBit) == 0 || terminal.screens.primary == nullptr)
    return false;
  // The primary screen is used even while the alternate one is active; no stop is set then.
  terminal::Screen& primary = *terminal.screens.primary;
  std::optional<Pin> stop;
  if (surface_at_prompt(terminal, child_exited)) stop = history_prompt_stop(primary);
  return screen_format_content(primary, {.styled = true, .lines = lines, .prompt_stop = stop}, allocator,
                               out);
}

bool history_feed_accepts(const terminal::Terminal& terminal) {
  if (terminal.active_key != terminal::ScreenKey::primary) return false;
  const terminal::Screen& screen = *terminal.active;
  if (screen.cursor.x != 0 || screen.cursor.y != 0) return false;
  // A cursor at home proves little by itself: it can be sent there after rows have scrolled off.
  if (screen.pages.total_rows > screen.pages.rows) return false;
  // Without scrollback, the first row of the first page is also the top row of the screen.
  return !pin_cell_has_text(Pin{screen.pages.first, 0, 0});
}

void history_feed_clean(terminal::Screen& screen) {
  terminal::RowIterator rows = terminal::page_list_row_iterator_init(screen.pages, terminal::Direction::down);
  while (std::optional<Pin> row = terminal::row_iterator_next(rows)) {
    terminal::Page& page = terminal::page_node_page(*row->node);
    terminal::Row& record = terminal::page_row(page, row->y);
    terminal::Cell* cells = terminal::row_cells(page, record);
    for (uint16_t x = 0; x < page.size.cols; ++x) {
      // Cells with text are left alone and so keep their style.
      if (!cells[x].has_codepoint()) cells[x] = terminal::Cell{};
    }
    record.dirty = 1;
  }
}

}  // namespace plinket::runtime

extern "C" bool zindle_surface_write_history(plinket_surface_t handle, uintptr_t lines,
                                             plinket_string_s* out) {
  if (out == nullptr) return false;
  *out = {};
  return plinket::runtime::surface_read_locked(handle, [&](plinket::runtime::Surface& surface) {
    return plinket::runtime::surface_write_history(*surface.terminal, surface.child_exited, lines,
                                                   plinket::global_state().allocator, *out);
  });
}
