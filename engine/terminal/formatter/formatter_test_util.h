// Formatting a test terminal's screen into a string, with or without a pin
// map, and the selections tests name by screen points.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/formatter/formatter_terminal.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {

// Writes into a growing buffer and copies the text into a string before that buffer is freed, so
// the result does not depend on the writer. A failed format is recorded as a test failure, but the
// function carries on and returns what the writer holds.
inline std::string format_screen_text(ScreenFormatter formatter) {
  ByteWriterGrowing out(c_allocator());
  auto result = formatter_format_screen(formatter, out.writer);
  EXPECT_TRUE(result.has_value());
  std::string text(byte_writer_growing_text(out));
  byte_writer_growing_free(out);
  return text;
}

// Wraps the screen and options in a formatter and hands it to the overload above; without a
// selection the formatter gets an empty one.
inline std::string format_screen_text(Screen& screen, const FormatterOptions& options,
                                      std::optional<Selection> selection = std::nullopt) {
  return format_screen_text(ScreenFormatter{.screen = &screen, .options = options, .selection = selection});
}

// Same order as for a screen: format, check, copy, then free.
inline std::string format_terminal_text(const TerminalFormatter& formatter) {
  ByteWriterGrowing out(c_allocator());
  auto result = formatter_format_terminal(formatter, out.writer);
  EXPECT_TRUE(result.has_value());
  std::string text(byte_writer_growing_text(out));
  byte_writer_growing_free(out);
  return text;
}

// Both ends as active-area points.
inline Selection active_selection(Screen& screen, uint16_t x0, uint32_t y0, uint16_t x1, uint32_t y1,
                                  bool rectangle = false) {
  // value() refuses a point that has no pin, so no selection is built from it.
  Pin start = page_list_pin(screen.pages, Point{.x = x0, .y = y0, .tag = PointTag::active}).value();
  Pin end = page_list_pin(screen.pages, Point{.x = x1, .y = y1, .tag = PointTag::active}).value();
  // The ends go in as given, not sorted here, so a test can pass them in reverse.
  return selection_untracked(start, end, rectangle);
}

}  // namespace plinket::terminal
