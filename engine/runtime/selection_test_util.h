// The selection tests' terminal: bytes fed through the stream, pins named by
// points, and selections shown as their screen-point ends and their text,
// so that cases read as tables.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::runtime {

struct SelectionTerminal : terminal::StreamTerminalTest {
  SelectionTerminal(uint16_t cols, uint16_t rows) : StreamTerminalTest(cols, rows) {}

  terminal::PageList& pages() { return screen().pages; }

  terminal::Pin pin(uint16_t x, uint32_t y, terminal::PointTag tag = terminal::PointTag::active) {
    std::optional<terminal::Pin> found = terminal::page_list_pin(pages(), {.x = x, .y = y, .tag = tag});
    EXPECT_TRUE(found) << x << "," << y;
    return found.value_or(terminal::Pin{});
  }

  // "x,y" in screen points.
  std::string point(terminal::Pin pin) {
    std::optional<terminal::Point> p =
        terminal::page_list_point_from_pin(pages(), terminal::PointTag::screen, pin);
    if (!p) return "?";
    return std::to_string(p->x) + "," + std::to_string(p->y);
  }

  // "x,y-x,y" of the ends as stored, or "none".
  std::string ends(const std::optional<terminal::Selection>& selection) {
    if (!selection) return "none";
    return point(terminal::selection_start(*selection)) + "-" + point(terminal::selection_end(*selection));
  }

  // The selection's text, soft-wrapped rows joined, or "none".
  std::string text(const std::optional<terminal::Selection>& selection) {
    if (!selection) return "none";
    return terminal::format_screen_text(screen(), {.unwrap = true}, *selection);
  }
};

}  // namespace plinket::runtime
