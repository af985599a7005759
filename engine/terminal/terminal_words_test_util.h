// Everything of a terminal's screen that printing and scrolling change, as
// words, so that two terminals fed alike by different paths can be compared
// whole: every row word and cell of the list, the cursor, the counters.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

// Every row of the list, cells and row words, with the cursor's place and
// the character REP would repeat.
inline std::vector<uint64_t> terminal_list_words(Terminal& terminal) {
  Screen& screen = *terminal.active;
  std::vector<uint64_t> words;
  for (PageNode* node = screen.pages.first; node != nullptr; node = node->next) {
    Page& page = page_node_page(*node);
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      const Row& row = page_row(page, y);
      words.push_back(std::bit_cast<uint64_t>(row) & ~uint64_t{0xFFFFFFFF});
      for (uint32_t x = 0; x < page.size.cols; ++x) words.push_back(std::bit_cast<uint64_t>(row_cells(page, row)[x]));
    }
  }
  const ScreenCursor& cursor = screen.cursor;
  words.push_back(uint64_t{cursor.x} << 32 | cursor.y << 16 | cursor.pending_wrap);
  words.push_back(uint64_t(cursor.page_cell - row_cells(page_node_page(*cursor.page_pin->node), *cursor.page_row)));
  // The cursor's pin, and whether its row and cell are where the pin says.
  const Pin& pin = *cursor.page_pin;
  Page& page = page_node_page(*pin.node);
  words.push_back(uint64_t{pin.y} << 16 | pin.x);
  words.push_back(cursor.page_row == &page_row(page, pin.y));
  words.push_back(cursor.page_cell == &row_cells(page, page_row(page, pin.y))[pin.x]);
  words.push_back(screen.pages.total_rows);
  words.push_back(screen.pages.change_count);
  words.push_back(screen.images.revision);
  words.push_back(terminal.previous_char.value_or(~uint32_t{0}));
  return words;
}

}  // namespace plinket::terminal
