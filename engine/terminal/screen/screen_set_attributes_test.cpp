#include "engine/terminal/screen/screen_set_attributes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_sgr_walk.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace screen_set_attributes_test {

// "38:2:10:20:30;1" as the parser collects it.
struct Params {
  std::vector<uint16_t> values;
  uint32_t separators = 0;

  explicit Params(std::string_view text) {
    if (text.empty()) return;
    uint32_t value = 0;
    for (char c : text) {
      if (c == ';' || c == ':') {
        if (c == ':') separators |= uint32_t{1} << values.size();
        values.push_back(static_cast<uint16_t>(std::min<uint32_t>(value, 65535)));
        value = 0;
      } else {
        value = value * 10 + static_cast<uint32_t>(c - '0');
      }
    }
    values.push_back(static_cast<uint16_t>(std::min<uint32_t>(value, 65535)));
  }
  AttributeIterator iterator() const { return {.params = values, .separators = separators}; }
};

Style apply(std::string_view text, Style style = Style()) {
  Params params(text);
  AttributeIterator it = params.iterator();
  attributes_apply(it, style);
  return style;
}

struct Case {
  std::string_view params;
  Style expected;
};

Style with(auto change) {
  Style style;
  change(style);
  return style;
}

TEST(ScreenSetAttributes, Walk) {
  const Case cases[] = {
      {"1", with([](Style& s) { s.flags.bold = 1; })},
      {"1;22", Style()},
      {"2;1;22", Style()},
      {"1;3;5;7;8;9;53", with([](Style& s) {
         s.flags.bold = s.flags.italic = s.flags.blink = s.flags.inverse = s.flags.invisible = 1;
         s.flags.strikethrough = s.flags.overline = 1;
       })},
      {"1;3;5;7;8;9;53;23;25;27;28;29;55;22", Style()},
      {"6", with([](Style& s) { s.flags.blink = 1; })},
      {"4", with([](Style& s) { s.flags.underline = Underline::single; })},
      {"21", with([](Style& s) { s.flags.underline = Underline::double_; })},
      {"4;24", Style()},
      {"31;42", with([](Style& s) {
         s.fg_color = style_color_palette(1);
         s.bg_color = style_color_palette(2);
       })},
      {"97;107", with([](Style& s) {
         s.fg_color = style_color_palette(15);
         s.bg_color = style_color_palette(15);
       })},
      {"31;42;39;49", Style()},
      {"38;5;300", with([](Style& s) { s.fg_color = style_color_palette(44); })},
      {"38;5", with([](Style& s) { s.flags.blink = 1; })},
      {"38", Style()},
      {"38;2;1;2", with([](Style& s) { s.flags.faint = s.flags.bold = 1; })},
      {"38;9;1", with([](Style& s) { s.flags.strikethrough = s.flags.bold = 1; })},
      {"38:2:10:20:30", with([](Style& s) { s.fg_color = style_color_rgb(10, 20, 30); })},
      {"38;2;10;20;30", with([](Style& s) { s.fg_color = style_color_rgb(10, 20, 30); })},
      {"38:2:0:10:20:30", with([](Style& s) { s.fg_color = style_color_rgb(10, 20, 30); })},
      {"38:2:1:2:3:4:5", Style()},
      {"38:2:1:2:3:4:5;1", with([](Style& s) { s.flags.bold = 1; })},
      {"38:2:10:20:30;1", with([](Style& s) {
         s.fg_color = style_color_rgb(10, 20, 30);
         s.flags.bold = 1;
       })},
      {"48;2;300;256;65535", with([](Style& s) { s.bg_color = style_color_rgb(44, 0, 255); })},
      {"48:5:17", with([](Style& s) { s.bg_color = style_color_palette(17); })},
      {"58;5;196", with([](Style& s) { s.underline_color = style_color_palette(196); })},
      {"58:2::1:2:3", with([](Style& s) { s.underline_color = style_color_rgb(1, 2, 3); })},
      {"58;5;196;59", Style()},
      {"1;38;5;208;48;5;17;4", with([](Style& s) {
         s.flags.bold = 1;
         s.fg_color = style_color_palette(208);
         s.bg_color = style_color_palette(17);
         s.flags.underline = Underline::single;
       })},
      {"48;5;17;38;5", with([](Style& s) {
         s.bg_color = style_color_palette(17);
         s.flags.blink = 1;
       })},
      {"4:3", with([](Style& s) { s.flags.underline = Underline::curly; })},
      {"4:5", with([](Style& s) { s.flags.underline = Underline::dashed; })},
      {"4:9", with([](Style& s) { s.flags.underline = Underline::single; })},
      {"4;4:0", Style()},
      {"4:3:1", Style()},
      {"4:3:1;3", with([](Style& s) { s.flags.italic = 1; })},
      {"1:2", Style()},
      {"1:2;3", with([](Style& s) { s.flags.italic = 1; })},
      {"10;20;26;54;65535", Style()},
  };
  // The cursor's pen takes the same walk, whichever loop runs it.
  TestScreen s(10, 4);
  const Params reset("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.params));
    Style got = apply(c.params);
    EXPECT_TRUE(style_equal(got, c.expected));
    Params params(c.params);
    ASSERT_TRUE(screen_set_attributes(s.screen, params.values, params.separators));
    EXPECT_TRUE(style_equal(s.screen.cursor.style, c.expected));
    ASSERT_TRUE(screen_set_attributes(s.screen, reset.values, reset.separators));
  }
}

// Runs of random parameters, as SGR sends them with semicolons, change the
// cursor's pen as the general walk changes a style.
TEST(ScreenSetAttributes, SemicolonListsMatchTheGeneralWalk) {
  static constexpr uint16_t kPool[] = {0, 1, 2, 3, 4, 5, 7, 9, 21, 22, 24, 30, 37, 38, 39, 40, 47,
                                       48, 49, 53, 55, 58, 59, 90, 97, 100, 107, 108, 255, 256, 65535};
  std::mt19937 rng(7);
  TestScreen s(10, 4);
  Style style;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint16_t> params(rng() % 9);
    for (uint16_t& p : params) p = kPool[rng() % std::size(kPool)];
    AttributeIterator it{.params = params};
    attributes_apply(it, style);
    ASSERT_TRUE(screen_set_attributes(s.screen, params, 0));
    ASSERT_TRUE(style_equal(s.screen.cursor.style, style)) << "round " << round;
  }
}

// An SGR read from its bytes, again and again from other styles: once its
// effect is in the cache, and a palette colour alone, which it never is,
// the cursor's pen still changes as the general walk changes a style.
TEST(ScreenSetAttributes, SgrsFromTheCacheMatchTheGeneralWalk) {
  static constexpr const char* kPool[] = {"0", "1",  "4",  "22", "27", "31", "39", "44",     "97",
                                          "107", "9", "53", "55", "59", "2",  "7",  "38;5;9", "48;5;200"};
  std::mt19937 rng(8);
  TestScreen s(10, 4);
  SgrOpCache ops;
  Style style;
  for (int round = 0; round < 4000; ++round) {
    std::string text = kPool[rng() % std::size(kPool)];
    for (uint32_t more = rng() % 3; more > 0; --more) text += std::string(";") + kPool[rng() % std::size(kPool)];
    Params params(text);
    AttributeIterator it = params.iterator();
    attributes_apply(it, style);
    // Text after it, as the cache reads 8 bytes past ESC [.
    const std::string bytes = "\x1b[" + text + "mabcdefgh";
    sgr_walk::StyleView view = sgr_walk::style_view(s.screen);
    Result<void> result;
    ASSERT_EQ(sgr_walk::set_attributes_from_bytes(s.screen, ops, view, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  bytes.size(), result),
              text.size() + 3)
        << text;
    ASSERT_TRUE(result);
    sgr_walk::view_settle(view, s.screen.cursor.style_id);
    ASSERT_TRUE(style_equal(s.screen.cursor.style, style)) << "round " << round << ": " << text;
  }
}

// An SGR met again tries the id it committed last before the page's hint:
// once that style has died and its id holds another, the SGR commits its
// own style, not the one now under the id.
TEST(ScreenSetAttributes, AnSgrMetAgainTakesItsLastIdOnlyWhileItHoldsItsStyle) {
  TestScreen s(10, 4);
  SgrOpCache ops;
  const auto sgr = [&](std::string_view text) {
    const std::string bytes = "\x1b[" + std::string(text) + "mabcdefgh";
    sgr_walk::StyleView view = sgr_walk::style_view(s.screen);
    Result<void> result;
    ASSERT_EQ(sgr_walk::set_attributes_from_bytes(s.screen, ops, view, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  bytes.size(), result),
              text.size() + 3);
    ASSERT_TRUE(result);
    sgr_walk::view_settle(view, s.screen.cursor.style_id);
  };
  // Learned, then met again, each time from the default style, which lets
  // red die in between: its id is the last, so the next add reuses it.
  for (std::string_view step : {"0;31", "0", "0;31", "0", "0;32"}) sgr(step);
  const uint16_t green = s.screen.cursor.style_id;
  ASSERT_NE(green, 0);
  // A cell printed in green keeps it when the cursor lets go.
  page_style_use(s.cursor_page(), green);
  sgr("0;31");
  ScreenCursor& cursor = s.screen.cursor;
  EXPECT_NE(cursor.style_id, green);
  EXPECT_EQ(cursor.style.fg_color, style_color_palette(1));
  EXPECT_TRUE(style_equal(page_style(s.cursor_page(), cursor.style_id), cursor.style));
  EXPECT_EQ(page_style_refs(s.cursor_page(), cursor.style_id), 1);
  EXPECT_EQ(page_style_refs(s.cursor_page(), green), 1);
  page_style_release(s.cursor_page(), green);
}

// A palette colour alone is read from its bytes without the cache, at
// every width of its index and whatever follows it, up to the end of the
// bytes (held in a buffer of their own size, so that a read past them is
// caught): each sequence taken (its bytes) with the pen the general walk
// gives, or left to the stream (0) with the pen unchanged.
TEST(ScreenSetAttributes, PaletteColoursFromBytes) {
  struct Case {
    std::string_view sgr;  // after ESC [, up to the final byte
    std::string_view after;
    bool taken;
  };
  static constexpr Case kCases[] = {
      {"38;5;7m", "\x1b[0m", true},      {"48;5;42m", "\x1b\x1b\x1b", true}, {"38;5;255m", "\x1b[0m", true},
      {"48;5;007m", "abcd", true},       {"38;5;300m", "\r\n", true},       {"38;5;1234m", "abcd", true},
      {"38;5;12;1m", "ab", true},        {"58;5;9m", "abcdefgh", true},   {"38;5;m", "abcdefgh", false},
      {"38;6;9m", "abcdefgh", false},    {"38;5;9x", "abcdefgh", false},  {"38;5;9:1m", "abcdefgh", false},
      {"38;5;255m", "", true},           {"48;5;12m", "", true},           {"38;5;7m", "", true},
      {"38;5;1a2m", "abcd", false},      {"38;5;255", "", false},          {"48;5;0m", "abcd", true},
      // Bytes beside the digits, and digits with their top bit set.
      {"38;5;1/m", "abcd", false},       {"38;5;9:m", "abcd", false},      {"38;5;\xb5m", "abcd", false},
      {"48;5;2\xb0m", "abcd", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sgr);
    TestScreen s(10, 4);
    s.screen.cursor.style = bold_style();
    Style expected = bold_style();
    if (c.taken) {
      Params params(c.sgr.substr(0, c.sgr.size() - 1));
      AttributeIterator it = params.iterator();
      attributes_apply(it, expected);
    }
    const std::string text = "\x1b[" + std::string(c.sgr) + std::string(c.after);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    SgrOpCache ops;
    sgr_walk::StyleView view = sgr_walk::style_view(s.screen);
    Result<void> result;
    const size_t used =
        sgr_walk::set_attributes_from_bytes(s.screen, ops, view, bytes.data(), bytes.size(), result);
    sgr_walk::view_settle(view, s.screen.cursor.style_id);
    ASSERT_TRUE(result);
    EXPECT_EQ(used, c.taken ? c.sgr.size() + 2 : 0);
    EXPECT_TRUE(style_equal(s.screen.cursor.style, expected));
  }
}

// The key is the bytes after ESC [ up to the first 'm' of the next 8, and
// its length the whole sequence's; the cache keeps lists of one or two parameters.
TEST(ScreenSetAttributes, SgrCacheKeys) {
  struct Case {
    std::string_view after_csi;  // 8 bytes
    std::string_view key;
    bool kept;
  };
  static constexpr Case kCases[] = {
      {"0mabcdef", "0m", true},        {"1;31mxyz", "1;31m", true},   {"38;5;9mx", "38;5;9m", false},
      {"1;2;3456", "", false},         {"1234567m", "1234567m", true}, {"1m2;4m;;", "1m", true},
      {";4mm;;;;", ";4m", true},       {"1;;2mabc", "1;;2m", false},
  };
  for (const Case& c : kCases) {
    const std::string bytes = "\x1b[" + std::string(c.after_csi);
    const sgr_walk::SgrOpKey keyed = sgr_walk::sgr_op_key_length(reinterpret_cast<const uint8_t*>(bytes.data()));
    const uint64_t key = keyed.key;
    std::string read(reinterpret_cast<const char*>(&key), 8);
    read.resize(read.find('\0') == std::string::npos ? 8 : read.find('\0'));
    EXPECT_EQ(read, c.key) << c.after_csi;
    if (key == 0) continue;
    EXPECT_EQ(sgr_walk::sgr_op_length(key), c.key.size() + 2) << c.after_csi;
    EXPECT_EQ(keyed.length, c.key.size() + 2) << c.after_csi;
    EXPECT_EQ(sgr_walk::sgr_op_keeps(key), c.kept) << c.after_csi;
  }
}

TEST(ScreenSetAttributes, NoParametersAndZeroReset) {
  Style bold = bold_style();
  EXPECT_TRUE(style_is_default(apply("", bold)));
  EXPECT_TRUE(style_is_default(apply("0", bold)));
  EXPECT_TRUE(style_equal(apply("0;1", bold), bold));
}

TEST(ScreenSetAttributes, CommitsTheStyleToTheCursorPage) {
  TestScreen s(10, 4);
  ScreenCursor& cursor = s.screen.cursor;
  Params bold("1");
  ASSERT_TRUE(screen_set_attributes(s.screen, bold.values, bold.separators));
  ASSERT_NE(cursor.style_id, 0);
  EXPECT_EQ(page_style_refs(s.cursor_page(), cursor.style_id), 1);
  Params plain("0");
  ASSERT_TRUE(screen_set_attributes(s.screen, plain.values, plain.separators));
  EXPECT_EQ(cursor.style_id, 0);
}

TEST(ScreenSetAttributes, AnUnchangedStyleLeavesThePageAlone) {
  TestScreen s(10, 4);
  ScreenCursor& cursor = s.screen.cursor;
  Params not_bold("22");
  ASSERT_TRUE(screen_set_attributes(s.screen, not_bold.values, not_bold.separators));
  EXPECT_EQ(cursor.style_id, 0);

  // A style the page does not hold stays that way when nothing changes it:
  // a commit would have interned it.
  cursor.style.flags.italic = 1;
  ASSERT_TRUE(screen_set_attributes(s.screen, not_bold.values, not_bold.separators));
  EXPECT_EQ(cursor.style_id, 0);
  cursor.style = Style{};
}

// A cursor with an italic pen on a page whose style set is full, with page
// growth failing: committing any new style fails.
struct FullStyleSet {
  TestScreen s{10, 4};
  std::vector<uint16_t> held;

  explicit FullStyleSet(bool other_cells_use_the_pen) {
    Params italic("3");
    EXPECT_TRUE(screen_set_attributes(s.screen, italic.values, italic.separators));
    // Cells printed with the pen keep it in the set while the cursor lets go.
    if (other_cells_use_the_pen) {
      page_style_use(s.cursor_page(), s.screen.cursor.style_id);
      held.push_back(s.screen.cursor.style_id);
    }
    for (uint16_t i = 0; i < 1024; ++i) {
      Style filler = style_with_bg(style_color_rgb(uint8_t(i), uint8_t(i >> 8), 1));
      Result<uint16_t> id = page_style_add(s.cursor_page(), filler);
      if (!id) break;
      held.push_back(*id);
    }
    s.pages.fail_index = s.pages.allocations;
    s.general.fail_index = s.general.allocations;
  }
  ~FullStyleSet() {
    s.pages.fail_index = SIZE_MAX;
    s.general.fail_index = SIZE_MAX;
    for (uint16_t id : held) page_style_release(s.cursor_page(), id);
    if (s.screen.cursor.style_id != 0) page_style_release(s.cursor_page(), s.screen.cursor.style_id);
    s.screen.cursor.style_id = 0;
  }
};

TEST(ScreenSetAttributes, AFailedCommitKeepsTheOldStyle) {
  FullStyleSet f(true);
  ScreenCursor& cursor = f.s.screen.cursor;
  const Style before = cursor.style;
  Params red("31");
  Result<void> result = screen_set_attributes(f.s.screen, red.values, red.separators);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  EXPECT_TRUE(style_equal(cursor.style, before));
  ASSERT_NE(cursor.style_id, 0);
  EXPECT_TRUE(style_equal(page_style(f.s.cursor_page(), cursor.style_id), before));
}

TEST(ScreenSetAttributes, WhenEvenTheOldStyleCannotReturnThePenIsPlain) {
  FullStyleSet f(false);
  ScreenCursor& cursor = f.s.screen.cursor;
  Params red("31");
  Result<void> result = screen_set_attributes(f.s.screen, red.values, red.separators);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  EXPECT_TRUE(style_is_default(cursor.style));
  EXPECT_EQ(cursor.style_id, 0);
}

}  // namespace screen_set_attributes_test
}  // namespace plinket::terminal
