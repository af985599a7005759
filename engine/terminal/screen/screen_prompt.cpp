#include "engine/terminal/screen/screen_prompt.h"

#include "engine/base/log.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

std::optional<Pin> screen_prompt_resize_pin(Screen& screen, TerminalFlags flags) {
  const ScreenCursor& cursor = screen.cursor;
  if (cursor.semantic_content == 0) return std::nullopt;
  switch (flags.prompt_redraw) {
    case 0: {
      PromptIterator it{.current = *cursor.page_pin, .limit = std::nullopt, .direction = Direction::up};
      std::optional<Pin> start = screen_prompt_iterator_next(it);
      if (!start) log_warn("screen", "cursor on prompt line but promptIterator found no prompt");
      return start;
    }
    case 2: return Pin{cursor.page_pin->node, cursor.page_pin->y, 0};
    default: return std::nullopt;
  }
}

}  // namespace plinket::terminal
