// Test helpers for resize and reflow: typing lines as a shell's output
// would, reading a screen back as logical lines, and checking that a page
// list and its terminal agree with each other after a resize.
#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/terminal_resize.h"

namespace plinket::terminal {

// The text, then carriage return and line feed.
inline void type_line(Terminal& terminal, std::u32string_view text) {
  for (char32_t c : text) ASSERT_TRUE(terminal_print(terminal, uint32_t(c)));
  Screen& screen = *terminal.active;
  screen.cursor.pending_wrap = false;
  screen_cursor_absolute(screen, 0, screen.cursor.y);
  ASSERT_TRUE(terminal_index(terminal));
}

inline Result<void> resize_to(Terminal& terminal, const Allocator& allocator, uint16_t cols, uint16_t rows) {
  return terminal_resize(terminal, allocator, ResizeRequest{.cols = cols, .rows = rows});
}

// A row's text: one character per cell holding one, a blank for an empty
// cell, nothing for spacer cells.
inline std::string row_text_of(const Page& page, const Row& row) {
  std::string text;
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    const Cell& cell = cells[x];
    if (cell.wide == Wide::spacer_tail || cell.wide == Wide::spacer_head) continue;
    if (!cell.has_codepoint() || cell.codepoint() == 0) {
      text += ' ';
      continue;
    }
    probe_append_utf8(text, cell.codepoint());
  }
  return text;
}

// Every logical line of the list, top to bottom: rows joined over their
// soft wraps, trailing blanks dropped, and blank lines at the end left out.
inline std::vector<std::string> logical_lines(PageList& list) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    const Page& page = page_node_page(*node);
    for (uint32_t y = 0; y < page.size.rows; ++y) {
      const Row& row = page_row(page, y);
      line += row_text_of(page, row);
      open = true;
      if (row.wrap) continue;
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
      line.clear();
      open = false;
    }
  }
  if (open) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The page list's shape against itself and against the terminal.
inline std::vector<std::string> resize_check(Terminal& terminal, Screen& screen) {
  std::vector<std::string> problems;
  PageList& list = screen.pages;
  if (list.cols != terminal.cols || list.rows != terminal.rows) {
    problems.push_back(fmt::format("list is {}x{}, terminal {}x{}", list.cols, list.rows, terminal.cols, terminal.rows));
  }
  uint64_t rows = 0;
  PageNode* previous = nullptr;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    if (node->prev != previous) problems.push_back("broken back link");
    if (node->page.size.cols != list.cols) problems.push_back(fmt::format("page of {} columns", node->page.size.cols));
    if (node->page.size.rows == 0) problems.push_back("empty page");
    rows += node->page.size.rows;
    previous = node;
  }
  if (previous != list.last) problems.push_back("last is not the last node");
  if (rows != list.total_rows) problems.push_back(fmt::format("pages hold {} rows, total says {}", rows, list.total_rows));
  if (list.total_rows < list.rows) problems.push_back("fewer rows than the active area");
  for (const Pin* pin : tracked_pins_all(list.tracked_pins)) {
    bool found = false;
    for (PageNode* node = list.first; node != nullptr; node = node->next) found |= node == pin->node;
    if (!found) {
      problems.push_back("a pin names a node outside the list");
      continue;
    }
    if (pin->y >= pin->node->page.size.rows || pin->x >= list.cols) problems.push_back("a pin outside its page");
  }
  for (std::string& problem : screen_check(screen)) problems.push_back(problem);
  return problems;
}

}  // namespace plinket::terminal
