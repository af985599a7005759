/*
 * Checks that printing a slice of codepoints leaves a terminal in the same state as printing them
 * one by one. The main check runs random scripts on two terminals at once: each change of state is
 * drawn twice from one seed so that both get the same, text goes to one through terminal_print and
 * to the other in randomly cut slices, and the two are compared after each printed text. Further
 * scripts do this with allocations that fail part way. Beside them stand direct checks of the
 * ideograph scan, long hyperlinked runs, results written out by hand and allocation counts.
 */
#include "engine/terminal/terminal_print_slice.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/print_slice_run.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/terminal_state_difference_test_util.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {
namespace terminal_print_slice_test {

using ::testing::IsEmpty;

// A terminal of any history limit, checked for leaks at the end.
struct SliceTerminal {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;

  SliceTerminal(uint16_t cols, uint16_t rows, std::optional<uint64_t> history_max_bytes = std::nullopt) {
    TerminalOptions options;
    options.cols = cols;
    options.rows = rows;
    options.history_max_bytes = history_max_bytes;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
  }
  // The terminal has to release its memory before the counters are read; until then its own live
  // blocks would show up as leaks.
  ~SliceTerminal() {
    terminal_deinit(terminal, general.allocator());
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  SliceTerminal(const SliceTerminal&) = delete;
  SliceTerminal& operator=(const SliceTerminal&) = delete;
};

// The reference the slices are measured against. It stops at the first error, so what it printed
// up to there is also the state a failing slice must leave.
Result<void> print_each(Terminal& terminal, std::span<const uint32_t> cps) {
  for (uint32_t c : cps) {
    if (Result<void> printed = terminal_print(terminal, c); !printed) return printed;
  }
  return {};
}

std::string rows_text(Terminal& terminal) {
  std::string out;
  for (const std::string& row : probe_state(terminal).rows) out += "  [" + row + "]\n";
  return out;
}

// --- the operations a script is made of

const Style kStyles[] = {
    Style{},
    Style{.fg_color = style_color_palette(1), .flags = {.bold = 1}},
    Style{.bg_color = style_color_palette(4)},
    Style{.fg_color = style_color_rgb(10, 20, 30), .flags = {.underline = Underline::curly}},
};

// 0x4DFF here and 0xA000 in the wide pool lie just outside the ideograph range 0x4E00 to 0x9FFF.
// 0x2764 can still turn wide when 0xFE0F from the zero-width pool follows it in grapheme cluster
// mode.
const uint32_t kNarrowPool[] = {0x2764, 0x0903, 0x0600, 0xE000, 0x261D, 0x00E9, 0x0915, 0x03C0, 0x2500, 0x0100, 0x4DFF};
const uint32_t kWidePool[] = {0x4E00, 0x4E8C, 0x9FFF, 0x7FFF, 0xA000, 0x1F600, 0x1100,
                              0xAC00, 0x231A, 0x1F1E6, 0x1F1E7, 0x1F3FB, 0xFF21};
const uint32_t kZeroPool[] = {0x0301, 0x0300, 0x200D, 0xFE0F, 0xFE0E, 0x094D, 0x1160, 0x200B};
// Among these are control codes and values past the last Unicode codepoint, 0x10FFFF, which a
// narrowing could take for something else: 0x200041 has 'A' in its low 21 bits, and 0x80000010 is
// negative as a signed number.
const uint32_t kOddPool[] = {0x00, 0x01, 0x07, 0x0F, 0x10, 0x1B, 0x7F, 0x85, 0xAD, kKittyPlaceholder,
                             0x110000, 0x1FFFFF, 0x200041, 0x80000010, 0xFFFFFFFF};

// The output of mt19937 is fixed by the standard and below reduces it with a plain remainder, so a
// seed gives the same draws with every standard library; a std distribution would not promise
// that.
struct Rng {
  std::mt19937 engine;
  // Gives 0 to n - 1. For n of 0 it returns 0 without a draw, as a remainder by 0 is undefined.
  uint32_t below(uint32_t n) { return n == 0 ? 0 : uint32_t(engine() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <typename T, size_t N>
  T pick(const T (&pool)[N]) {
    return pool[below(N)];
  }
};

// Text of one of a few shapes: mostly ASCII, CJK with ASCII, clusters,
// box drawing through DEC Special Graphics, or anything at all.
std::vector<uint32_t> random_text(Rng& rng) {
  std::vector<uint32_t> out;
  const uint32_t shape = rng.below(5);
  const uint32_t length = rng.chance(15) ? rng.below(400) : rng.below(60);
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t r = rng.below(100);
    uint32_t c = 0x20 + rng.below(95);
    switch (shape) {
      case 0:  // ASCII with a rare other codepoint
        // One r decides for all pools of a shape, so the bounds split 0 to 99 into shares: here 3
        // in 100 wide, 1 zero-width and 96 ASCII.
        if (r < 3) c = rng.pick(kWidePool);
        if (r == 3) c = rng.pick(kZeroPool);
        break;
      case 1:  // CJK mixed with ASCII
        if (r < 45) c = rng.pick(kWidePool);
        if (r >= 45 && r < 50) c = rng.pick(kNarrowPool);
        break;
      case 2:  // clusters
        if (r < 25) c = rng.pick(kZeroPool);
        if (r >= 25 && r < 45) c = rng.pick(kWidePool);
        if (r >= 45 && r < 60) c = rng.pick(kNarrowPool);
        break;
      case 3:  // line drawing
        // 0x60 to 0x7E, which DEC Special Graphics translates. The '#' below is changed by British
        // instead; which charset applies depends on earlier changes of state.
        c = 0x60 + rng.below(31);
        if (r < 10) c = 0x23;
        break;
      default:
        if (r < 20) c = rng.pick(kNarrowPool);
        if (r >= 20 && r < 40) c = rng.pick(kWidePool);
        if (r >= 40 && r < 55) c = rng.pick(kZeroPool);
        if (r >= 55 && r < 65) c = rng.pick(kOddPool);
        if (r >= 65 && r < 70) c = 0x80 + rng.below(128);
        break;
    }
    out.push_back(c);
  }
  return out;
}

ScrollRegion full_screen(const Terminal& terminal) {
  return {.top = 0, .bottom = uint16_t(terminal.rows - 1), .left = 0, .right = uint16_t(terminal.cols - 1)};
}

// One random change of state, made to both terminals alike.
void random_change(Rng& rng, Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  // What a case draws can depend on the terminal, as with below(terminal.cols) or an open
  // hyperlink, so two equally seeded generators stay in step only while the terminals are equal.
  switch (rng.below(14)) {
    case 0:
    case 1:
      cursor.pending_wrap = false;
      screen_cursor_absolute(screen, uint16_t(rng.below(terminal.cols)), uint16_t(rng.below(terminal.rows)));
      break;
    case 2:
      cursor.style = kStyles[rng.below(4)];
      (void)screen_update_cursor_style(screen);
      break;
    case 3:
      if (cursor.hyperlink_id != 0 && rng.chance(50)) {
        screen_end_hyperlink(screen);
      } else {
        const std::string uri = fmt::format("https://example.com/{}", rng.below(3));
        (void)screen_start_hyperlink(screen, uri, rng.chance(50) ? std::optional<std::string_view>("id")
                                                                 : std::nullopt);
      }
      break;
    case 4:
      modes_set(terminal.modes, Mode::grapheme_cluster, !modes_get(terminal.modes, Mode::grapheme_cluster));
      break;
    case 5: {
      ScrollRegion region = full_screen(terminal);
      if (rng.chance(60)) {
        // Each far bound is drawn from the near one on, so the region is never empty but may be a
        // single column or row: with 5 columns and left 3, right is 3 or 4. The cursor is not
        // moved and may end up outside.
        region.left = uint16_t(rng.below(terminal.cols));
        region.right = uint16_t(region.left + rng.below(terminal.cols - region.left));
        region.top = uint16_t(rng.below(terminal.rows));
        region.bottom = uint16_t(region.top + rng.below(terminal.rows - region.top));
      }
      terminal.scroll_region = region;
      break;
    }
    case 6: {
      const auto slot = CharsetSlot(rng.below(4));
      charset_state_configure(screen.charset, slot, Charset(rng.below(4)));
      if (rng.chance(30)) {
        charset_state_invoke(screen.charset, CharsetBank::gl, slot, rng.chance(30));
      }
      break;
    }
    case 7: terminal_erase_line(terminal, EraseLineMode(rng.below(3)), rng.chance(20)); break;
    case 8: (void)terminal_index(terminal); break;
    case 9: cursor.protected_ = rng.chance(50); break;
    case 10:
      cursor.semantic_content = uint8_t(rng.below(3));
      cursor.semantic_flag = rng.chance(50);
      break;
    case 11:
      // Wraparound off or insert on sends whole slices to terminal_print, which leaves the runs
      // untested, so these two are flipped in only part of the draws.
      if (rng.chance(30)) modes_set(terminal.modes, Mode::wraparound, !modes_get(terminal.modes, Mode::wraparound));
      if (rng.chance(20)) modes_set(terminal.modes, Mode::insert, !modes_get(terminal.modes, Mode::insert));
      break;
    case 12: terminal_insert_blanks(terminal, uint16_t(1 + rng.below(3))); break;
    default: terminal_delete_lines(terminal, 1); break;
  }
}

// Prints `cps` as slices cut at random places.
Result<void> print_in_slices(Rng& rng, Terminal& terminal, std::span<const uint32_t> cps) {
  while (!cps.empty()) {
    // 1 + below(n) is 1 to n, so each round takes at least one codepoint and the loop ends. A cut
    // matters in grapheme cluster mode: a new slice does not know the codepoint before it and has
    // to judge from the grid whether its first one joins.
    const size_t n = rng.chance(70) ? cps.size() : 1 + rng.below(uint32_t(cps.size()));
    if (Result<void> printed = terminal_print_slice(terminal, cps.first(n)); !printed) return printed;
    cps = cps.subspan(n);
  }
  return {};
}

struct Shape {
  uint16_t cols;
  uint16_t rows;
  std::optional<uint64_t> history;
};

// Runs one script on two terminals, one printing by slices, and stops at
// the first step after which they differ.
void run_script(uint32_t seed, const Shape& shape, uint32_t steps, bool fail_allocations) {
  SCOPED_TRACE(fmt::format("seed {} size {}x{}", seed, shape.cols, shape.rows));
  SliceTerminal single(shape.cols, shape.rows, shape.history);
  SliceTerminal slice(shape.cols, shape.rows, shape.history);
  // Draws the script itself. Changes and slice cuts have generators of their own, so how many
  // numbers they use cannot shift the later steps.
  Rng text_rng{std::mt19937(seed)};
  for (uint32_t step = 0; step < steps; ++step) {
    if (!text_rng.chance(45)) {
      const uint32_t change_seed = text_rng.below(UINT32_MAX);
      Rng a{std::mt19937(change_seed)};
      Rng b{std::mt19937(change_seed)};
      random_change(a, single.terminal);
      random_change(b, slice.terminal);
      continue;
    }
    const std::vector<uint32_t> cps = random_text(text_rng);
    Rng split{std::mt19937(step)};
    // Index inside column margins stops the process when memory runs out.
    const ScrollRegion full = full_screen(single.terminal);
    // Of the region only the left and right margins count here, so one of fewer rows may still
    // fail. The chance is drawn only when failures are asked for, as && stops at fail_allocations.
    const bool failing = fail_allocations && text_rng.chance(30) && single.terminal.scroll_region.left == full.left &&
                         single.terminal.scroll_region.right == full.right;
    const uint32_t fail_after = text_rng.below(4);
    if (failing) {
      // Counted from each allocator's own total, since the two terminals need not have allocated
      // equally often. With fail_after 0 the failure begins at the next allocation, with 3 after
      // three more.
      single.pages.fail_index = single.pages.allocations + fail_after;
      slice.pages.fail_index = slice.pages.allocations + fail_after;
      single.general.fail_index = single.general.allocations + fail_after;
      slice.general.fail_index = slice.general.allocations + fail_after;
    }
    const ScrollRegion& region = single.terminal.scroll_region;
    const std::string before = rows_text(single.terminal) + cursor_text(single.terminal) +
                               fmt::format(" region {},{},{},{}", region.top, region.bottom, region.left, region.right);
    Result<void> expected = print_each(single.terminal, cps);
    Result<void> got = print_in_slices(split, slice.terminal, cps);
    // Injected failures end here, so the changes in later steps, some of whose results are
    // dropped, are not cut short by them.
    for (SliceTerminal* t : {&single, &slice}) {
      t->pages.fail_index = SIZE_MAX;
      t->general.fail_index = SIZE_MAX;
    }
    std::string text;
    for (uint32_t c : cps) text += fmt::format("{:X} ", c);
    // Both must succeed or both fail; the state comparison below then shows whether they stopped
    // at the same point.
    ASSERT_EQ(expected.has_value(), got.has_value()) << "step " << step << ": " << text;
    const std::string diff = state_difference(single.terminal, slice.terminal);
    ASSERT_EQ(diff, "") << "step " << step << " printing " << text << "\nbefore:\n"
                        << before << "\nprint:\n"
                        << rows_text(single.terminal) << "slice:\n"
                        << rows_text(slice.terminal);
    // The pages are byte for byte the same, so one check covers both.
    ASSERT_THAT(screen_check(*slice.terminal.active), IsEmpty()) << "step " << step;
  }
}

// The runs take the ideograph range as wide, one cluster each, without the
// table: the table must say so for every codepoint in it.
TEST(TerminalPrintSlice, IdeographRangeAgreesWithTheTable) {
  uint32_t in_range = 0;
  // The loop starts below the range and ends above it, so a range check that lets in too much also
  // shows in the count, which must be 20992.
  for (uint32_t c = 0x4D00; c < 0xA100; ++c) {
    if (!slice_cjk_ideograph(c)) continue;
    ++in_range;
    const uint16_t props = codepoint_properties(c);
    ASSERT_EQ(properties_width(props), 2) << std::hex << c;
    ASSERT_EQ(properties_break_class(props), GraphemeBreakClass::other) << std::hex << c;
  }
  EXPECT_EQ(in_range, 0x9FFFu - 0x4E00u + 1);
  EXPECT_TRUE(slice_starts_cluster(0x4E00, 0x9FFF));
}

// The vector scan ends the ideographs where the one-at-a-time check does:
// a stop in each lane, before and after the range, and in the tail.
TEST(TerminalPrintSlice, IdeographScanStopsAtTheFirstOther) {
  // The first two lie just outside the range on either side. 0x80004E00 is an ideograph but for
  // its top bit, so a comparison of the low bits alone would let it pass.
  for (uint32_t other : {0x4DFFu, 0xA000u, 0x41u, 0x80004E00u}) {
    for (size_t length = 0; length <= 11; ++length) {
      for (size_t stop = 0; stop <= length; ++stop) {
        std::vector<uint32_t> cps(length, 0x9FFF);
        for (size_t i = 0; i < length; i += 2) cps[i] = 0x4E00 + uint32_t(i);
        if (stop < length) cps[stop] = other;
        EXPECT_EQ(slice_cjk_ideographs_end(cps.data(), 0, length), stop)
            << std::hex << other << std::dec << " length " << length << " stop " << stop;
        if (length > 0) {
          // Starting at 1 skips a stop at 0, and the scan then runs to the end: for length 5 it
          // gives 5 with stop 0 and 3 with stop 3.
          EXPECT_EQ(slice_cjk_ideographs_end(cps.data(), 1, length), stop >= 1 ? stop : length);
        }
      }
    }
  }
}

TEST(TerminalPrintSlice, RandomScriptsMatchPerCodepointPrint) {
  // In one column no wide character fits, and in two or three it soon meets the edge. The 8 by 3
  // shape runs with a history limit of 0 instead of none given.
  const Shape shapes[] = {{1, 2, {}}, {2, 3, {}}, {3, 2, {}}, {5, 4, {}}, {8, 3, 0}, {13, 5, {}}, {40, 6, {}}};
  uint32_t seed = 1;
  for (const Shape& shape : shapes) {
    for (uint32_t round = 0; round < 25; ++round) run_script(seed++, shape, 40, false);
    // A failed ASSERT in run_script returns from that function only. The other rounds of this
    // shape still run; this check keeps the next shape from starting.
    if (HasFatalFailure()) return;
  }
}

TEST(TerminalPrintSlice, FailurePartWayMatchesPerCodepointPrint) {
  const Shape shapes[] = {{3, 2, {}}, {6, 3, {}}, {11, 2, 0}};
  uint32_t seed = 1000;
  for (const Shape& shape : shapes) {
    for (uint32_t round = 0; round < 30; ++round) run_script(seed++, shape, 30, true);
    if (HasFatalFailure()) return;
  }
}

// Long runs with a hyperlink fill the page's hyperlink map to the point
// where it refuses more cells; print's own path takes over there and grows
// the page, and the runs go on in the grown page.
TEST(TerminalPrintSlice, HyperlinkedRunsBeyondTheMapLimit) {
  struct LinkShape {
    uint16_t cols;
    uint16_t rows;
    uint32_t count;
    bool wide;
  };
  // The 20 by 4 screens hold 80 cells, so 200 codepoints scroll. The 80 by 40 ones hold 3200,
  // enough for 3000 letters or for 1500 ideographs of two cells each.
  for (const LinkShape& shape : {LinkShape{20, 4, 200, false}, LinkShape{20, 4, 200, true},
                                 LinkShape{80, 40, 3000, false}, LinkShape{80, 40, 1500, true}}) {
    SCOPED_TRACE(fmt::format("{}x{} {} {}", shape.cols, shape.rows, shape.count, shape.wide ? "wide" : "narrow"));
    SliceTerminal single(shape.cols, shape.rows);
    SliceTerminal slice(shape.cols, shape.rows);
    std::vector<uint32_t> cps;
    for (uint32_t i = 0; i < shape.count; ++i) cps.push_back(shape.wide ? 0x4E00 + i % 256 : 'a' + i % 26);
    for (SliceTerminal* t : {&single, &slice}) {
      t->terminal.active->cursor.style = kStyles[1];
      ASSERT_TRUE(screen_update_cursor_style(*t->terminal.active));
      ASSERT_TRUE(screen_start_hyperlink(*t->terminal.active, "https://example.com", std::nullopt));
    }
    ASSERT_TRUE(print_each(single.terminal, cps));
    ASSERT_TRUE(terminal_print_slice(slice.terminal, cps));
    EXPECT_EQ(state_difference(single.terminal, slice.terminal), "");
    EXPECT_THAT(screen_check(*slice.terminal.active), IsEmpty());
    if (shape.rows < 40) continue;
    // Nothing scrolled off: every written cell kept its link.
    uint32_t linked = 0;
    for (uint16_t y = 0; y < shape.rows; ++y) {
      Pin pin = page_list_pin(slice.terminal.active->pages, Point{0, y, PointTag::active}).value();
      const Page& page = page_node_page(*pin.node);
      for (uint16_t x = 0; x < shape.cols; ++x) linked += page_cell(page, pin.y, x).hyperlink;
    }
    // An ideograph counts twice, as its spacer tail carries the hyperlink flag too.
    EXPECT_EQ(linked, shape.wide ? 2 * shape.count : shape.count);
  }
}

// A row reads text|flags|widths. A width is 1, 2 for a wide character, t for the spacer tail after
// it, or h for the spacer head left at a row's end; trailing blanks are left out. The cursor is
// column,row, with pending added while a wrap waits.
struct Case {
  std::string_view name;
  uint16_t cols;
  uint16_t rows;
  std::vector<ProbeOp> setup;
  std::u32string text;
  std::vector<std::string> expected_rows;
  std::string_view cursor;
};

// Cases whose result is shown, printed both ways.
TEST(TerminalPrintSlice, PrintsAsPrintDoes) {
  // In the first case 5 columns from column 2 hold abc, defgh fills row 1 and ijkl ends with the
  // cursor at 4,2. In the third the first ideograph takes columns 2 and 3; column 4 cannot hold
  // another and becomes a spacer head, and the other two go to row 1.
  const Case cases[] = {
      {"a run longer than the row wraps", 5, 3, {op_cursor(2, 0)}, U"abcdefghijkl",
       {"  abc|wrap|11111", "defgh|wrap cont|11111", "ijkl|cont|1111"}, "4,2"},
      {"a run ending on the last column leaves a pending wrap", 4, 2, {}, U"abcd", {"abcd||1111", "||"},
       "3,0 pending"},
      {"wide run over an odd remainder leaves a spacer head", 5, 2, {op_cursor(2, 0)}, U"\u4E00\u4E8C\u4E09",
       {"  \u4E00|wrap|112th", "\u4E8C\u4E09|cont|2t2t"}, "4,1"},
      {"a wrap inside the right margin is not soft", 6, 2, {op_margins({.top = 0, .bottom = 1, .left = 1, .right = 3}),
       op_cursor(1, 0)}, U"abcde", {" abc||1111", " de||111"}, "3,1"},
      {"wide characters in a one-column region print blanks", 4, 2,
       {op_margins({.top = 0, .bottom = 1, .left = 2, .right = 2}), op_cursor(2, 0)}, U"\u4E00\u4E8C",
       {"||", "||"}, "2,1 pending"},
      {"a spacing mark at a pending wrap joins the last cell", 4, 2, {op_mode(Mode::grapheme_cluster, true),
       op_print(U"abcd")}, U"\u0903x", {"abc|wrap|111h", "d\u0903x|cont grapheme|2t1"}, "3,1"},
      {"regional indicators pair across a pending wrap", 4, 2, {op_mode(Mode::grapheme_cluster, true),
       op_print(U"ab")}, U"\U0001F1E6\U0001F1E7\U0001F1E6",
       {"ab\U0001F1E6\U0001F1E7|wrap grapheme|112t", "\U0001F1E6|cont|2t"}, "2,1"},
      {"DEC Special Graphics translates a run", 6, 1, {op_charset(CharsetSlot::g0, Charset::dec_special)},
       U"lqqk", {"\u250C\u2500\u2500\u2510||1111"}, "4,0"},
      {"a combining mark joins the run's last letter", 8, 1, {}, U"abe\u0301cd", {"abe\u0301cd|grapheme|11111"},
       "5,0"},
  };
  for (const Case& c : cases) {
    // terminal_print goes first and confirms the expectation itself, so a failure with the slice
    // alone points at the runs.
    for (bool use_slice : {false, true}) {
      SCOPED_TRACE(fmt::format("{} ({})", c.name, use_slice ? "slice" : "print"));
      TestTerminal t(c.cols, c.rows);
      probe_run(t.terminal, c.setup);
      std::vector<uint32_t> cps(c.text.begin(), c.text.end());
      ASSERT_TRUE(use_slice ? terminal_print_slice(t.terminal, cps) : print_each(t.terminal, cps));
      ProbeState state = probe_state(t.terminal);
      EXPECT_EQ(state.rows, c.expected_rows);
      EXPECT_EQ(state.cursor, c.cursor);
      // previous_char keeps the codepoint as it came in: after the DEC Special Graphics case it is
      // 'k', not the corner drawn for it.
      EXPECT_EQ(t.terminal.previous_char, cps.back());
    }
  }
}

// Writing into rows of the active area needs no memory, whatever the row
// held before.
TEST(TerminalPrintSlice, RunsWithinTheScreenAllocateNothing) {
  SliceTerminal t(40, 3);
  ASSERT_TRUE(terminal_print_slice(t.terminal, std::vector<uint32_t>(100, 'x')));
  t.terminal.active->cursor.style = kStyles[1];
  ASSERT_TRUE(screen_update_cursor_style(*t.terminal.active));
  screen_cursor_absolute(*t.terminal.active, 0, 0);
  // Counted only now, as the first text and the new style may themselves allocate.
  const size_t pages = t.pages.allocations;
  const size_t general = t.general.allocations;
  std::vector<uint32_t> text;
  // One wide codepoint to two narrow ones keeps the width changing. The 34 wide and 66 narrow ones
  // take 134 columns of a 120-cell screen, so the counts have to hold across a scroll as well.
  for (uint32_t i = 0; i < 100; ++i) text.push_back(i % 3 == 0 ? 0x4E00 + i : 'a' + i % 26);
  ASSERT_TRUE(terminal_print_slice(t.terminal, text));
  EXPECT_EQ(t.pages.allocations, pages);
  EXPECT_EQ(t.general.allocations, general);
}

}  // namespace terminal_print_slice_test
}  // namespace plinket::terminal
