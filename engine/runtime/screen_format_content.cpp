/*
 * Turns part of a screen into an owned string by narrowing a pair of pins and handing them to the
 * formatter as a selection. screen_format_content picks the region, pulls its end back to the last
 * visible text, then above the prompt, and last moves its start down to the wanted lines. That
 * order matters, because lines are counted upward from the final end. screen_format_range takes
 * its pins as given, and both finish in screen_format_to_string, where the buffer passes to the
 * caller.
 */
#include "engine/runtime/screen_format_content.h"

#include "engine/base/byte_writer.h"
#include "engine/runtime/pin_cell.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

using terminal::Pin;
using terminal::PointTag;

std::optional<Pin> screen_last_text_cell(Pin start, Pin end) {
  terminal::CellIterator cells = terminal::cell_iterator(end, terminal::Direction::up, start);
  while (std::optional<Pin> cell = terminal::cell_iterator_next(cells)) {
    if (pin_cell_has_visible_text(*cell)) return cell;
  }
  return std::nullopt;
}

std::optional<Pin> first_row_of_last_lines(Pin start, Pin end, uint64_t lines) {
  // Counting starts at 1 because the end's own row already belongs to the last line. Stepping onto
  // a row that does not wrap enters another logical line. With unwrapped rows one, two, three and
  // `lines` 2, reaching "two" gives 2 and reaching "one" gives 3, so "two" is returned.
  Pin row{end.node, end.y, 0};
  uint64_t count = 1;
  while (!pin_same_row(row, start)) {
    std::optional<Pin> above = pin_row_above(row);
    if (!above) break;
    if (!pin_row(*above).wrap) ++count;
    if (count > lines) return row;
    row = *above;
  }
  return std::nullopt;
}

bool pin_row_above_row(Pin a, Pin b) {
  if (a.node == b.node) return a.y < b.y;
  // Pages are linked in row order, so `b` is below exactly when its node follows `a`'s. The walk
  // is linear in the pages between them, and equal rows give false.
  for (const terminal::PageNode* node = a.node->next; node != nullptr; node = node->next) {
    if (node == b.node) return true;
  }
  return false;
}

bool screen_format_to_string(const terminal::ScreenFormatter& formatter, const Allocator& allocator,
                             plinket_string_s& out) {
  out = {};
  ByteWriterGrowing text(allocator);
  if (!terminal::formatter_format_screen(formatter, text.writer)) {
    byte_writer_growing_free(text);
    return false;
  }
  size_t length = text.writer.end;
  if (length == 0) {
    byte_writer_growing_free(text);
    return true;
  }
  // The record keeps only pointer and length, so the buffer must be cut to exactly `length` bytes
  // for the later free to pass the right size. If that fails, the writer still owns the old buffer
  // and releases it here.
  void* exact = allocator.realloc(text.writer.buffer, text.writer.capacity, 1, length);
  if (exact == nullptr) {
    byte_writer_growing_free(text);
    return false;
  }
  out = plinket_string_s{static_cast<const char*>(exact), length, false};
  return true;
}

bool screen_format_content(terminal::Screen& screen, const ContentRead& read, const Allocator& allocator,
                           plinket_string_s& out) {
  out = {};
  const terminal::PageList& pages = screen.pages;
  Pin start = read.viewport_only ? terminal::page_list_get_top_left(pages, PointTag::viewport)
                                 : Pin{pages.first, 0, 0};
  std::optional<Pin> bottom =
      terminal::page_list_get_bottom_right(pages, read.viewport_only ? PointTag::viewport : PointTag::screen);
  if (!bottom) return true;
  std::optional<Pin> end = screen_last_text_cell(start, *bottom);
  if (!end) return true;

  // Text that already ends above the prompt row keeps its end; moving it to the row above the
  // prompt could only add blanks.
  if (read.prompt_stop && !pin_row_above_row(*end, *read.prompt_stop)) {
    std::optional<Pin> above = pin_row_above(*read.prompt_stop);
    if (!above) return true;
    above->x = pin_last_column(*above);
    // The row above the prompt may lie before the region, as when the viewport starts below the
    // prompt. The selection would then run backwards, so the result is an empty text and still a
    // success.
    if (pin_row_above_row(*above, start) || (pin_same_row(*above, start) && start.x > above->x)) return true;
    end = above;
  }
  if (read.lines != 0) {
    if (std::optional<Pin> first = first_row_of_last_lines(start, *end, read.lines)) start = *first;
  }

  terminal::ScreenFormatter formatter{
      .screen = &screen,
      .options = {.palette = read.palette,
                  .format = read.styled ? terminal::FormatterFormat::vt : terminal::FormatterFormat::plain,
                  .unwrap = true,
                  .trim = true},
      .selection = terminal::selection_untracked(start, *end, false),
  };
  return screen_format_to_string(formatter, allocator, out);
}

bool screen_format_range(terminal::Screen& screen, const terminal::Terminal& terminal, Pin start, Pin end,
                         bool styled, const Allocator& allocator, plinket_string_s& out) {
  terminal::ScreenFormatter formatter{
      .screen = &screen,
      .options = {.palette = &terminal.colors.palette.current,
                  .format = styled ? terminal::FormatterFormat::vt : terminal::FormatterFormat::plain,
                  .unwrap = true,
                  .trim = true},
      .selection = terminal::selection_untracked(start, end, false),
  };
  return screen_format_to_string(formatter, allocator, out);
}

}  // namespace plinket::runtime
