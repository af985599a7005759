/*
 * Feeds OSC 8 sequences to a test terminal and checks the URI at cells on both sides of each
 * link's edges.
 */
#include "engine/runtime/cell_hyperlink.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

// Copies the bytes, which point into the page; "none" stands for a cell without a link.
std::string uri_at(SelectionTerminal& t, uint16_t x, uint32_t y) {
  std::optional<std::string_view> uri = cell_hyperlink_uri(t.pin(x, y));
  return uri ? std::string(*uri) : "none";
}

TEST(CellHyperlinkTest, UriOfLinkedCells) {
  SelectionTerminal t(20, 3);
  // Row 0 holds "link" in columns 0-3, " plain " in 4-10 and "b" in 11; row 1 holds "wrap" in 0-3.
  t.feed(
      "\x1b]8;;http://x.org/a\x07link\x1b]8;;\x07 plain "
      "\x1b]8;id=7;file:///tmp/b\x07"
      "b\x1b]8;;\x07\r\n"
      "\x1b]8;;http://x.org/a\x07wrap\x1b]8;;\x07");
  struct Case {
    uint16_t x;
    uint32_t y;
    std::string_view uri;
  } const cases[] = {
      {0, 0, "http://x.org/a"}, {3, 0, "http://x.org/a"}, {4, 0, "none"},           {6, 0, "none"},
      {11, 0, "file:///tmp/b"}, {12, 0, "none"},          {2, 1, "http://x.org/a"}, {4, 1, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(uri_at(t, c.x, c.y), c.uri) << c.x << "," << c.y;
}

TEST(CellHyperlinkTest, PageWithoutLinks) {
  SelectionTerminal t(20, 3);
  t.feed("no links");
  EXPECT_EQ(uri_at(t, 0, 0), "none");
  EXPECT_EQ(uri_at(t, 15, 2), "none");
}

}  // namespace
}  // namespace plinket::runtime
