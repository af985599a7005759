#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/base/cpu_features.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/terminal_resize.h"
#include "engine/terminal/terminal_words_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_print_test {

using Rows = std::vector<std::string>;

// The differential tests below run with each cell writer the processor has.
class StreamTerminalPrintWriters : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !cpu_has_avx2()) GTEST_SKIP() << "no AVX2";
    terminal_print_cells_avx2_chosen = GetParam();
  }
  void TearDown() override {
    terminal_print_cells_avx2_chosen = kChosen;
    terminal_print_lines_uncached_history_bytes = kUncachedFrom;
  }

 private:
  const bool kChosen = terminal_print_cells_avx2_chosen;
  const uint64_t kUncachedFrom = terminal_print_lines_uncached_history_bytes;
};

INSTANTIATE_TEST_SUITE_P(Writers, StreamTerminalPrintWriters, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Avx2" : "Sse2"; });

TEST(StreamTerminalPrint, WrappingFromTheLastColumnMarksBothRows) {
  StreamTerminalTest st(10, 3);
  st.feed("abcdefghijkl");
  EXPECT_EQ(st.rows(), (Rows{"abcdefghij|wrap|1111111111", "kl|cont|11", "||"}));
  EXPECT_EQ(st.cursor(), "2,1");
}

TEST(StreamTerminalPrint, WrappingAtARightMarginInsideTheGridMarksNothing) {
  StreamTerminalTest st(10, 3);
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  st.feed("\x1b[3;6s\x1b[1;3Habcdefg");
  EXPECT_EQ(st.text(), (Rows{"  abcd", "  efg", ""}));
  EXPECT_EQ(st.rows()[0], "  abcd||111111");
  EXPECT_EQ(st.cursor(), "5,1");
}

TEST(StreamTerminalPrint, RunRightOfTheRightMarginGoesOnToTheLastColumn) {
  StreamTerminalTest st(10, 3);
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  st.feed("\x1b[1;5s\x1b[1;7Habcdef");
  EXPECT_EQ(st.text(), (Rows{"      abcd", "ef", ""}));
}

TEST(StreamTerminalPrint, RunAtTheBottomMarginScrollsTheRegion) {
  StreamTerminalTest st(4, 4);
  st.feed("1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;1Habcdef");
  EXPECT_EQ(st.text(), (Rows{"1", "abcd", "ef", "4"}));
}

TEST(StreamTerminalPrint, DecSpecialGraphicsAndRepeat) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b(0q\x1b[b");
  EXPECT_EQ(st.text()[0], "\u2500\u2500");
  st.feed("\x1b(Bx\x1b(0\x1b[2b");  // REP maps through the set in force when it runs
  EXPECT_EQ(st.text()[0], "\u2500\u2500x\u2502\u2502");
  st.feed("\x1b(Bq\x1b(0\x1b(B\x1b[b");
  EXPECT_EQ(st.text()[0], "\u2500\u2500x\u2502\u2502qq");
}

TEST(StreamTerminalPrint, LockingShifts) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b)0\x0eq\x0fq\x1b*A\x1bn#\x1b[b\x0f#");
  EXPECT_EQ(st.text()[0], "\u2500q\u00a3\u00a3#");
  EXPECT_EQ(st.screen().charset.gl, CharsetSlot::g0);
}

TEST(StreamTerminalPrint, SingleShiftAppliesToTheFirstByteOnly) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b*0\x1bNqq");
  EXPECT_EQ(st.text()[0], "\u2500q");
}

TEST(StreamTerminalPrint, RepeatCounts) {
  StreamTerminalTest st(100, 100);
  st.feed("x\x1b[0b");
  EXPECT_EQ(st.text()[0], "xx");
  st.feed("\x1b[H\x1b[10000b");
  // 10000 cells, three slices of the repeat buffer: every cell once.
  for (const std::string& row : st.text()) EXPECT_EQ(row, std::string(100, 'x'));
  EXPECT_EQ(st.cursor(), "99,99 pending");
  EXPECT_EQ(st.state().history, 0u);
}

TEST(StreamTerminalPrint, RepeatWithNothingPrintedDoesNothing) {
  StreamTerminalTest st(10, 2);
  st.feed("\x1b[5b\x1b[1;1H\x1b[5b");
  EXPECT_EQ(st.text(), (Rows{"", ""}));
  st.feed("y\x1b[5;5H\r\n\x1b[1;1H\x1b[2b");  // motion between does not stop it
  EXPECT_EQ(st.text()[0], "yy");
}

TEST(StreamTerminalPrint, StatusDisplayPrintsNothing) {
  StreamTerminalTest st(10, 2);
  st.feed("a\x1b[1$}bcd");
  EXPECT_EQ(st.text()[0], "a");
  EXPECT_EQ(st.terminal().previous_char, uint32_t('a'));
  st.feed("\x1b[0$}e");
  EXPECT_EQ(st.text()[0], "ae");
}

TEST(StreamTerminalPrint, RunsMeetingWideCharactersGoThroughPrint) {
  StreamTerminalTest st(10, 2);
  st.feed("\u4e00\u4e01\u4e02\x1b[1;1Habcdefg");
  EXPECT_EQ(st.rows()[0], "abcdefg||1111111");
  EXPECT_TRUE(screen_check(st.screen()).empty());
  st.feed("\x1b[2;1H\u4e00\x1b[2;2Hx");
  EXPECT_EQ(st.rows()[1], " x||11");
}

// Runs printed directly must give exactly the cells of printing each byte
// through terminal_print: random scripts over styles, wide characters,
// hyperlinks, charsets, margins and modes, applied to two terminals.
TEST_P(StreamTerminalPrintWriters, AsciiRunsEqualPrintingEachByte) {
  std::mt19937 rng(7);
  const Style styles[] = {Style{}, Style{.fg_color = style_color_palette(1)},
                          Style{.bg_color = style_color_rgb(1, 2, 3)}, Style{.flags = {.bold = 1}}};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TestTerminal a(12, 5);
    TestTerminal b(12, 5);
    for (int step = 0; step < 80; ++step) {
      const uint32_t op = rng() % 14;
      std::string run;
      const size_t length = 1 + rng() % 30;
      for (size_t i = 0; i < length; ++i) run += char(0x20 + rng() % 95);
      const uint16_t x = uint16_t(rng() % 12);
      const uint16_t y = uint16_t(rng() % 5);
      const Style& style = styles[rng() % 4];
      const bool flag = rng() % 2 == 0;
      const Mode mode = rng() % 2 ? Mode::wraparound : Mode::insert;
      for (TestTerminal* t : {&a, &b}) {
        Terminal& term = t->terminal;
        Screen& screen = *term.active;
        switch (op) {
          case 0: case 1: case 2: case 3: case 4:
            if (t == &a) {
              ASSERT_TRUE(terminal_print_ascii_run(term, reinterpret_cast<const uint8_t*>(run.data()), run.size()));
            } else {
              for (char c : run) ASSERT_TRUE(terminal_print(term, uint8_t(c)));
            }
            break;
          case 5:
            ASSERT_TRUE(terminal_print(term, 0x4E00 + x));
            break;
          case 6:
            screen.cursor.style = style;
            ASSERT_TRUE(screen_update_cursor_style(screen));
            break;
          case 7:
            screen.cursor.pending_wrap = false;
            screen_cursor_absolute(screen, x, y);
            break;
          case 8:
            if (flag) {
              ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.com", std::nullopt));
            } else {
              screen_end_hyperlink(screen);
            }
            break;
          case 9:
            charset_state_configure(screen.charset, CharsetSlot::g0, flag ? Charset::dec_special : Charset::utf8);
            break;
          case 10:
            if (flag) charset_state_invoke(screen.charset, CharsetBank::gl, CharsetSlot::g0, true);
            break;
          case 11:
            term.scroll_region.left = flag ? uint16_t(x / 2) : 0;
            term.scroll_region.right = flag ? uint16_t(std::max<uint16_t>(x, uint16_t(x / 2 + 1))) : 11;
            break;
          case 12:
            modes_set(term.modes, mode, flag);
            break;
          case 13:
            screen.cursor.protected_ = flag;
            break;
        }
        // As the handler does after each change of a print input.
        terminal_refresh_plain_print(term);
      }
      ASSERT_EQ(probe_state(a.terminal).rows, probe_state(b.terminal).rows) << "step " << step << " op " << op;
      ASSERT_EQ(probe_state(a.terminal).cursor, probe_state(b.terminal).cursor) << "step " << step;
      ASSERT_EQ(a.terminal.previous_char, b.terminal.previous_char);
      for (uint16_t row = 0; row < 5; ++row) {
        Pin pa = page_list_pin(a.terminal.active->pages, Point{0, row, PointTag::active}).value();
        Pin pb = page_list_pin(b.terminal.active->pages, Point{0, row, PointTag::active}).value();
        const Cell* ca = row_cells(page_node_page(*pa.node), page_row(page_node_page(*pa.node), pa.y));
        const Cell* cb = row_cells(page_node_page(*pb.node), page_row(page_node_page(*pb.node), pb.y));
        for (uint16_t col = 0; col < 12; ++col) {
          ASSERT_EQ(std::bit_cast<uint64_t>(ca[col]), std::bit_cast<uint64_t>(cb[col]))
              << "row " << row << " col " << col << " step " << step;
        }
      }
    }
    std::vector<std::string> problems = screen_check(*a.terminal.active);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
}

// Text between SGR sequences, as coloured output streams it, must give the
// cells of printing each codepoint with the same styles: one terminal takes
// the whole stream, the other the controls through its stream and the text
// through terminal_print. Moves, erases and wide characters leave cells of
// every kind for the text to land on; the rows scroll into history.
// Where the active areas of two terminals of one size first differ, cell
// words compared; empty when they are alike.
std::string first_cell_difference(StreamTerminalTest& a, StreamTerminalTest& b) {
  const Terminal& terminal = a.terminal();
  for (uint16_t row = 0; row < terminal.rows; ++row) {
    Pin pa = page_list_pin(a.screen().pages, Point{0, row, PointTag::active}).value();
    Pin pb = page_list_pin(b.screen().pages, Point{0, row, PointTag::active}).value();
    const Cell* ca = row_cells(page_node_page(*pa.node), page_row(page_node_page(*pa.node), pa.y));
    const Cell* cb = row_cells(page_node_page(*pb.node), page_row(page_node_page(*pb.node), pb.y));
    for (uint16_t col = 0; col < terminal.cols; ++col) {
      if (std::bit_cast<uint64_t>(ca[col]) != std::bit_cast<uint64_t>(cb[col])) {
        return "row " + std::to_string(row) + " col " + std::to_string(col);
      }
    }
  }
  return "";
}

TEST_P(StreamTerminalPrintWriters, SgrInterleavedTextEqualsPrintingEachCodepoint) {
  static constexpr const char* kControls[] = {
      "\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[1;32m", "\x1b[0;44m", "\x1b[38;5;200m", "\x1b[22m",
      "\x1b[7m", "\x1b[K", "\x1b[2;5H", "\x1b[4;1H", "\r\n", "\r\n", "\x1b[3C", "\x1b[4h", "\x1b[4l",
  };
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    StreamTerminalTest a(16, 4);
    StreamTerminalTest b(16, 4);
    for (int step = 0; step < 300; ++step) {
      std::string piece;
      std::vector<uint32_t> codepoints;
      const uint32_t op = rng() % 8;
      if (op < 3) {
        piece = kControls[rng() % std::size(kControls)];
        b.feed(piece);
      } else {
        const size_t length = 1 + rng() % (op == 7 ? 20 : 6);
        for (size_t i = 0; i < length; ++i) {
          if (rng() % 16 == 0) {
            piece += "\xe4\xb8\x80";  // U+4E00, two cells wide
            codepoints.push_back(0x4E00);
          } else {
            const char c = char(0x20 + rng() % 95);
            piece += c;
            codepoints.push_back(uint8_t(c));
          }
        }
        for (uint32_t c : codepoints) ASSERT_TRUE(terminal_print(b.terminal(), c));
      }
      a.feed(piece);
      ASSERT_EQ(a.state().rows, b.state().rows) << "step " << step;
      ASSERT_EQ(a.state().cursor, b.state().cursor) << "step " << step;
      ASSERT_EQ(first_cell_difference(a, b), "") << "step " << step;
    }
    std::vector<std::string> problems = screen_check(a.screen());
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
}

// Text found in ground by the slice scan prints as the parser's per-byte
// path prints it, whatever ends an ASCII run: a control, an ESC, a byte from
// 0x80 up that combines with the character before it, or the end of a slice.
TEST_P(StreamTerminalPrintWriters, GroundSlicesEqualFeedingEachByte) {
  static constexpr const char* kFragments[] = {
      "plain text ", "e\xcc\x81", "1\xef\xb8\x8f", "\xe4\xb8\x80", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x9a\x80",
      "\r\n", "\n", "\b", "\t", "\x7f", "\x1b[1;31m", "\x1b[0m", "\x1b[2;3H", "\xff", "\xe4\xb8", "\x1b[?2027h",
      "\x1b[?2027l", "\x0e", "\x0f", "\x1b(0", "\x1b(B", "abcdefghijklmnopqrstuvwxyz0123456789", "\x01",
      "\x1b[20h", "\x1b[20l",
  };
  std::mt19937 rng(23);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string input;
    for (int i = 0; i < 60; ++i) input += kFragments[rng() % std::size(kFragments)];
    StreamTerminalTest a(20, 5);
    StreamTerminalTest b(20, 5);
    const size_t split = rng() % input.size();
    a.feed(std::string_view(input).substr(0, split));
    a.feed(std::string_view(input).substr(split));
    for (char c : input) stream_terminal_next_byte(b.stream, uint8_t(c));
    ASSERT_EQ(a.state().rows, b.state().rows);
    ASSERT_EQ(a.state().cursor, b.state().cursor);
    ASSERT_EQ(first_cell_difference(a, b), "");
  }
}

// The run writer builds each cell from halves of the template: a style id
// of 64 or more reaches past the low half, and protection sits in the high
// one. Runs of every length up to a row cover each step of the writer.
TEST_P(StreamTerminalPrintWriters, AsciiRunsCarryHighStyleIdsAndProtection) {
  StreamTerminalTest a(100, 4);
  StreamTerminalTest b(100, 4);
  std::string styles;
  for (int n = 0; n < 80; ++n) styles += "\x1b[38;5;" + std::to_string(n) + "mx";
  for (StreamTerminalTest* t : {&a, &b}) t->feed(styles + "\x1b[1;38;5;200m\x1b[1\"q\r\n");
  ASSERT_GE(a.screen().cursor.style_id, 64);
  for (size_t length = 1; length <= 100; length += 1) {
    const std::string run(length, char('!' + length % 90));
    for (StreamTerminalTest* t : {&a, &b}) t->feed("\x1b[2;1H");
    ASSERT_TRUE(terminal_print_ascii_run(a.terminal(), reinterpret_cast<const uint8_t*>(run.data()), run.size()));
    for (char c : run) ASSERT_TRUE(terminal_print(b.terminal(), uint8_t(c)));
    ASSERT_EQ(first_cell_difference(a, b), "") << "length " << length;
    ASSERT_EQ(a.state().cursor, b.state().cursor) << "length " << length;
  }
}

// CR LF and the text after it, taken in one step onto recycled rows, leave
// what CR, LF and the text each taken alone leave, with rows narrow enough
// to be written whole in one pass and wider, through the cache and past it:
// lines of every length up to past the row's end, ended by CR LF, an SGR, a
// lone CR or LF, a piece's or a slice's end, some of them protected, at a
// width that the whole-row writer's steps do not divide.
TEST_P(StreamTerminalPrintWriters, LinesAfterCrLfEqualTakingEachControlAlone) {
  static constexpr const char* kEndings[] = {
      "\r\n", "\r\n", "\r\n", "\r\n", "\x1b[31mred\x1b[0m\r\n", "\r", "\n", "\r\n\r\n", "\x1b[44m\r\n\x1b[0m", "\t\r\n",
      "\x1b[1\"q\r\n", "\x1b[0\"q\r\n"};
  struct Case {
    uint16_t cols;
    uint64_t history;
    bool uncached;
  };
  constexpr Case kCases[] = {{200, uint64_t{1} << 20, false}, {200, uint64_t{5} << 20, true},
                             {80, uint64_t{1} << 20, false},  {80, uint64_t{5} << 20, true},
                             {123, uint64_t{1} << 20, false}, {123, uint64_t{5} << 20, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " columns, history " << c.history);
    terminal_print_lines_uncached_history_bytes = c.uncached ? c.history - kStandardBlockBytes : c.history + 1;
    std::mt19937 rng(31);
    std::string input;
    // Enough rows to recycle the oldest pages a few times over.
    const uint64_t lines = c.history / (c.cols * sizeof(Cell)) * 3 / 2;
    for (uint64_t line = 0; line < lines; ++line) {
      const uint32_t pick = rng() % 16;
      const size_t length = pick == 0 ? 0 : pick == 1 ? c.cols - 2 + rng() % 5 : pick == 2 ? 240 : rng() % 120;
      for (size_t i = 0; i < length; ++i) input += char(0x20 + rng() % 95);
      input += kEndings[rng() % std::size(kEndings)];
    }
    BenchTerminal together(c.cols, 5, c.history);
    BenchTerminal apart(c.cols, 5, c.history);
    for (size_t at = 0; at < input.size();) {
      const std::string_view slice = std::string_view(input).substr(at, 1 + rng() % 70000);
      stream_next_slice(together.stream, slice);
      // A slice that ends after each CR never shows a CR LF pair.
      for (size_t from = 0; from < slice.size();) {
        const size_t cr = slice.find('\r', from);
        const size_t end = cr == std::string_view::npos ? slice.size() : cr + 1;
        stream_next_slice(apart.stream, slice.substr(from, end - from));
        from = end;
      }
      at += slice.size();
      ASSERT_EQ(terminal_list_words(together.terminal), terminal_list_words(apart.terminal)) << at;
    }
    ASSERT_GT(together.terminal.active->pages.page_bytes, c.history - kStandardBlockBytes);
    std::vector<std::string> problems = screen_check(*together.terminal.active);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
}

// `plain_print` lets a run skip every mode, charset, margin and status
// check. Each sequence that changes one of those inputs must turn it off
// and back on; text printed after each step must match printing each byte.
TEST(StreamTerminalPrint, EveryPrintInputRefreshesThePlainPrintFlag) {
  struct Step {
    std::string_view bytes;
    bool plain;
  };
  struct Case {
    std::string_view name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"autowrap", {{"\x1b[?7l", false}, {"\x1b[?7h", true}}},
      {"insert", {{"\x1b[4h", false}, {"\x1b[4l", true}}},
      {"status line", {{"\x1b[1$}", false}, {"\x1b[0$}", true}}},
      {"G0 designation", {{"\x1b(0", false}, {"\x1b(B", true}}},
      {"locking shifts", {{"\x1b)0\x0e", false}, {"\x0f", true}}},
      // The text printed after the shift takes it.
      {"single shift", {{"\x1b*0\x1bN", false}, {"", true}}},
      {"left and right margins", {{"\x1b[?69h\x1b[1;5s", false}, {"\x1b[?69l", true}}},
      {"margins reset by DECSLRM", {{"\x1b[?69h\x1b[2;9s", false}, {"\x1b[s", true}}},
      {"margins reset by DECCOLM", {{"\x1b[?69h\x1b[2;9s", false}, {"\x1b[?40h\x1b[?3h", true}}},
      {"cursor restore", {{"\x1b(0\x1b" "7\x1b(B", true}, {"\x1b" "8", false}, {"\x1b(B", true}}},
      {"mode restore", {{"\x1b[?7s\x1b[?7l", false}, {"\x1b[?7r", true}}},
      {"full reset", {{"\x1b[?7l\x1b[4h\x1b(0", false}, {"\x1b" "c", true}}},
      {"soft reset", {{"\x1b[4h\x1b(0\x1b[1$}", false}, {"\x1b[!p", true}}},
      // The sets go along to the other screen; leaving 1049 restores the
      // cursor saved on entering, its sets among it.
      {"screen switch", {{"\x1b[?47h\x1b(0", false}, {"\x1b[?47l", false}, {"\x1b(B", true}}},
      {"screen switch restoring the cursor", {{"\x1b[?1049h\x1b(0", false}, {"\x1b[?1049l", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamTerminalTest a(20, 4);
    StreamTerminalTest b(20, 4);
    ASSERT_TRUE(a.terminal().plain_print);
    for (const Step& step : c.steps) {
      a.feed(step.bytes);
      b.feed(step.bytes);
      EXPECT_EQ(a.terminal().plain_print, step.plain) << "after " << ::testing::PrintToString(std::string(step.bytes));
      const std::string text = "qx{";
      a.feed(text);
      for (char ch : text) ASSERT_TRUE(terminal_print(b.terminal(), uint8_t(ch)));
      ASSERT_EQ(a.rows(), b.rows());
      ASSERT_EQ(first_cell_difference(a, b), "");
    }
  }
  // A resize resets the margins.
  StreamTerminalTest st(20, 4);
  st.feed("\x1b[?69h\x1b[2;9s");
  ASSERT_FALSE(st.terminal().plain_print);
  ASSERT_TRUE(terminal_resize(st.terminal(), st.t.general.allocator(), ResizeRequest{.cols = 30, .rows = 4}));
  EXPECT_TRUE(st.terminal().plain_print);
}

TEST(StreamTerminalPrint, AsciiRunFailureKeepsTheBytesBefore) {
  StreamTerminalTest st(200, 2);
  // Wrapping on the last row takes a new row; once the pages are used up
  // and no memory is left, the wrap fails.
  st.t.pages.fail_index = st.t.pages.allocations;
  st.t.general.fail_index = st.t.general.allocations;
  Result<void> result;
  int i = 0;
  for (; i < 100000 && result; ++i) {
    const std::string run(200, char('a' + i % 26));
    result = terminal_print_ascii_run(st.terminal(), reinterpret_cast<const uint8_t*>(run.data()), run.size());
  }
  st.t.pages.fail_index = SIZE_MAX;
  st.t.general.fail_index = SIZE_MAX;
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  EXPECT_EQ(st.text()[1], std::string(200, char('a' + (i - 2) % 26)));
  EXPECT_EQ(st.cursor(), "199,1");
  EXPECT_TRUE(screen_check(st.screen()).empty());
}

}  // namespace stream_terminal_print_test
}  // namespace plinket::terminal
