/*
 * Checks screen_clone against a small terminal with history: which rows a pair of points selects,
 * that styles are carried over and survive changes to the original, and which points are refused.
 * The fixture feeds the text, and its helper clones, formats and releases in one step.
 */
#include "engine/terminal/screen/screen_clone.h"

#include <gtest/gtest.h>

#include "engine/terminal/formatter/formatter_test_util.h"

namespace plinket::terminal {
namespace {

// Ten columns and three rows, two rows of history above them; the last
// row bold red.
struct Cloned : ::testing::Test {
  StreamTerminalTest t{10, 3};
  // The first two line feeds move the cursor to the bottom row; the last two each push a line into
  // history.
  Cloned() { t.feed("one\r\ntwo\r\nthree\r\nfour\r\n\x1b[1;31mfive\x1b[0m"); }

  std::string copied(Point top, std::optional<Point> bottom, FormatterFormat format = FormatterFormat::plain) {
    Result<Screen> copy = screen_clone(t.screen(), c_allocator(), top, bottom);
    EXPECT_TRUE(copy.has_value());
    // EXPECT_TRUE does not stop the helper, so this keeps a failed result from being dereferenced.
    if (!copy) return {};
    std::string text = format_screen_text(*copy, {.format = format});
    screen_deinit(*copy);
    return text;
  }
};

// The third case starts at column 4 and still expects all of "two": only the points' rows matter.
TEST_F(Cloned, TheRowsFromTheTopThroughTheBottomBecomeTheCopysScreen) {
  const struct {
    Point top;
    std::optional<Point> bottom;
    const char* text;
  } cases[] = {
      {{0, 0, PointTag::viewport}, std::nullopt, "three\nfour\nfive"},
      {{0, 0, PointTag::screen}, std::nullopt, "one\ntwo\nthree\nfour\nfive"},
      {{4, 1, PointTag::screen}, Point{0, 3, PointTag::screen}, "two\nthree\nfour"},
      {{0, 2, PointTag::active}, Point{9, 2, PointTag::active}, "five"},
  };
  for (const auto& c : cases) EXPECT_EQ(copied(c.top, c.bottom), c.text) << c.text;
}

TEST_F(Cloned, StylesComeAlongAndTheCopyOutlivesChangesToTheOriginal) {
  Result<Screen> copy = screen_clone(t.screen(), c_allocator(), Point{0, 0, PointTag::viewport});
  ASSERT_TRUE(copy.has_value());
  const std::string before = format_screen_text(t.screen(), {.format = FormatterFormat::vt});
  ASSERT_NE(before.find("\x1b["), std::string::npos) << "the red row is written with its style";
  t.feed("\x1b[2J\x1b[Hsix\r\nseven");
  // The expected text was taken before the original was rewritten; cutting it at "three" leaves
  // the part the viewport copy covers.
  EXPECT_EQ(format_screen_text(*copy, {.format = FormatterFormat::vt}),
            before.substr(before.find("three")));
  screen_deinit(*copy);
}

TEST_F(Cloned, PointsOutsideTheScreenOrABottomAboveTheTopAreRefused) {
  // The active area has rows 0 to 2, so row 9 resolves to no pin, while walking down from row 2
  // never meets row 1.
  for (const auto& [top, bottom] : {std::pair{Point{0, 9, PointTag::active}, std::optional<Point>()},
                                    std::pair{Point{0, 2, PointTag::active}, std::optional(Point{0, 1, PointTag::active})}}) {
    Result<Screen> copy = screen_clone(t.screen(), c_allocator(), top, bottom);
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(copy.error(), Error::InvalidValue);
  }
}

}  // namespace
}  // namespace plinket::terminal
