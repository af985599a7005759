#include "engine/runtime/selection_word.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

// The configuration's default `selection-word-chars`.
constexpr uint32_t kBoundary[] = {0,   ' ', '\t', '\'', '"', 0x2502, '`', '|', ':', ';',
                                  ',', '(', ')',  '[',  ']', '{',    '}', '<', '>', '$'};

struct WordCase {
  std::string_view input;
  uint16_t x;
  uint32_t y;
  std::string_view ends;  // screen points
  std::string_view text;
};

void check_words(uint16_t cols, uint16_t rows, std::span<const WordCase> cases) {
  for (const WordCase& c : cases) {
    SelectionTerminal t(cols, rows);
    t.feed(c.input);
    std::optional<terminal::Selection> word = selection_word_at(t.pin(c.x, c.y), kBoundary);
    EXPECT_EQ(t.ends(word), c.ends) << c.input << " at " << c.x << "," << c.y;
    EXPECT_EQ(t.text(word), c.text) << c.input << " at " << c.x << "," << c.y;
  }
}

TEST(SelectionWordTest, RunsOfOneClass) {
  const WordCase cases[] = {
      {"hello world", 2, 0, "0,0-4,0", "hello"},
      {"hello world", 8, 0, "6,0-10,0", "world"},
      {"ab   cd", 3, 0, "2,0-4,0", "   "},  // a run of spaces is a unit too
      {"foo(bar)", 5, 0, "4,0-6,0", "bar"},
      {"foo((bar", 3, 0, "3,0-4,0", "(("},
      {"ab\x1b[Ccd", 0, 0, "0,0-1,0", "ab"},              // an empty cell ends a word
      {"ab\x1b[Ccd", 2, 0, "none", "none"},               // and is never one
      {"\x1b[48;5;1m\x1b[K", 0, 0, "none", "none"},       // a background-only cell holds no text
      {"x e\xcc\x81te", 3, 0, "2,0-4,0", "e\xcc\x81te"},  // a grapheme is one cell
  };
  check_words(20, 3, cases);
}

TEST(SelectionWordTest, RowsAndScreenEdges) {
  const WordCase cases[] = {
      {"aaaa bbbbbbbbb", 6, 0, "5,0-3,1", "bbbbbbbbb"},  // across a soft wrap
      {"aaaa bbbbbbbbb", 1, 1, "5,0-3,1", "bbbbbbbbb"},
      {"aaaa bbbbb\r\nbbbb", 6, 0, "5,0-9,0", "bbbbb"},  // not across a hard line end
      {"aaaa bbbbb\r\nbbbb", 0, 1, "0,1-3,1", "bbbb"},
      {"zz", 0, 0, "0,0-1,0", "zz"},           // the first cell of the screen
      {"\x1b[3;9Hzz", 9, 2, "8,2-9,2", "zz"},  // the last one
      {"0123456789abcdefghij", 5, 1, "0,0-9,1", "0123456789abcdefghij"},
  };
  check_words(10, 3, cases);
}

TEST(SelectionWordTest, WideCharacters) {
  const WordCase cases[] = {
      {"a\xe4\xb8\xad x", 2, 0, "0,0-2,0", "a\xe4\xb8\xad"},  // the right half
      {"a\xe4\xb8\xad x", 1, 0, "0,0-2,0", "a\xe4\xb8\xad"},
      // The wide character a wrap moved to the next row leaves a spacer head
      // that stands for it.
      {"abcd\xe4\xb8\xad x", 4, 0, "0,0-1,1", "abcd\xe4\xb8\xad"},
      {"abcd\xe4\xb8\xad x", 1, 1, "0,0-1,1", "abcd\xe4\xb8\xad"},
  };
  check_words(5, 3, cases);
}

TEST(SelectionWordTest, CellCodepoints) {
  SelectionTerminal t(5, 3);
  t.feed("a\xe4\xb8\xad\x1b[2;1Hbcde\xe6\x96\x87");
  struct Case {
    uint16_t x;
    uint32_t y;
    std::optional<uint32_t> codepoint;
  } const cases[] = {
      {0, 0, 'a'},          {1, 0, 0x4E2D},  // the wide character
      {2, 0, 0x4E2D},                        // its spacer tail
      {3, 0, std::nullopt}, {4, 1, 0x6587},  // the spacer head left by the wrap
      {0, 2, 0x6587},       {1, 2, 0x6587}, {2, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_word_codepoint(t.pin(c.x, c.y)), c.codepoint) << c.x << "," << c.y;
  }
}

// The rows of a full first page of a cols x rows terminal.
uint32_t first_page_rows(uint16_t cols, uint16_t rows) {
  SelectionTerminal t(cols, rows);
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "filler\r\n";
  for (int i = 0; i < 100 && t.pages().first == t.pages().last; ++i) t.feed(lines);
  EXPECT_NE(t.pages().first, t.pages().last);
  return terminal::page_node_rows(*t.pages().first);
}

TEST(SelectionWordTest, HistoryRowsAndPages) {
  // A word wrapped over the boundary of the first two pages.
  uint32_t first_rows = first_page_rows(10, 3);
  SelectionTerminal u(10, 3);
  for (uint32_t i = 0; i + 1 < first_rows; ++i) u.feed("filler\r\n");
  u.feed("xxxxxx wordwrapped here\r\n");
  for (int i = 0; i < 5; ++i) u.feed("more\r\n");
  terminal::Pin on_first_page = u.pin(8, first_rows - 1, PointTag::screen);
  terminal::Pin on_second_page = u.pin(0, first_rows, PointTag::screen);
  ASSERT_NE(on_first_page.node, on_second_page.node);
  for (terminal::Pin pin : {on_first_page, on_second_page}) {
    std::optional<terminal::Selection> word = selection_word_at(pin, kBoundary);
    EXPECT_EQ(u.text(word), "wordwrapped");
    EXPECT_EQ(u.ends(word), "7," + std::to_string(first_rows - 1) + "-7," + std::to_string(first_rows));
  }
  // A word in the history, above the active area.
  EXPECT_EQ(u.text(selection_word_at(u.pin(2, 0, PointTag::screen), kBoundary)), "filler");
}

}  // namespace
}  // namespace plinket::runtime
