/*
 * Pins down how colour strings are read, which fallback each part of a patch takes, and how a row
 * divides its strip. All of it works on plain data, with no drawing surface.
 */
#include "OrvaneApp/settings/panes/ThemeRow.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Paint = ThemePatch::Paint;
using RGB = ChromeColor::RGB;

TEST(ThemePatchTest, ColoursReadSixHexDigits) {
  struct Case {
    std::optional<std::string> text;
    std::optional<RGB> rgb;
  };
  // A single "#" is dropped, so "##ffffff" still has seven characters and fails. A sign uses up
  // one of the six places, and a minus passes just with zero.
  const Case cases[] = {
      {"#ff0000", RGB{1, 0, 0}},  {"00FF00", RGB{0, 1, 0}},          {"#0000fF", RGB{0, 0, 1}},
      {"#fffff", std::nullopt},   {"#fffffff", std::nullopt},        {"#ggffff", std::nullopt},
      {"##ffffff", std::nullopt}, {"+fffff", RGB{15 / 255.0, 1, 1}}, {"-00000", RGB{0, 0, 0}},
      {"-00001", std::nullopt},   {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ThemePatch::color(c.text), c.rgb) << c.text.value_or("(none)");
}

TEST(ThemePatchTest, MissingColoursFallBackOneByOne) {
  const Paint foreground = Paint::of({1, 1, 1});
  const Paint red = Paint::of({1, 0, 0});
  const Paint green = Paint::of({0, 1, 0});
  // The background is unreadable, there are two accents, and of the two optional colours one is
  // absent and the other unreadable, so each fallback is met in one patch.
  ThemePatch patch{
      ThemeCatalog::Swatch{"#zzzzzz", "#ffffff", {"#ff0000", "#00ff00"}, std::nullopt, "bad", {}}};
  const auto drawing = patch.drawing();
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->background.kind, Paint::Kind::placeholderGray);
  // This run asks for the fourth accent, which the swatch lacks, while the prompt after it finds
  // the second.
  EXPECT_EQ(drawing->lines[0][0], (ThemePatch::Run{"~/orvane ", foreground}));
  EXPECT_EQ(drawing->lines[0][1], (ThemePatch::Run{"❯ ", green}));
  EXPECT_EQ(drawing->lines[1][0], (ThemePatch::Run{"PASS ", green}));
  EXPECT_EQ(drawing->lines[2][0], (ThemePatch::Run{"warn ", foreground}));
  EXPECT_EQ(drawing->cursor, foreground);
  EXPECT_EQ(drawing->selection.kind, Paint::Kind::clear);
  EXPECT_EQ(drawing->chips, (std::vector<Paint>{red, green, foreground, foreground, foreground, foreground}));

  const ThemePatch empty;
  EXPECT_EQ(empty.drawing(), std::nullopt);
  EXPECT_EQ(empty.background().kind, Paint::Kind::placeholderGray);
}

TEST(ThemeRowTest, PatchesShareTheStripAndTheMarkKeepsItsSpace) {
  // Patches without a swatch still take their share of the width: 380 / 2 = 190.
  ThemeRow row{"Paper", std::nullopt, {std::nullopt, std::nullopt}, false, nullptr};
  EXPECT_EQ(row.patchWidth(), 190);
  EXPECT_EQ(row.selectionMarkOpacity(), 0);
  EXPECT_EQ(row.accessibilityValue(), "");
  row.patches.pop_back();
  row.selected = true;
  EXPECT_EQ(row.patchWidth(), 380);
  EXPECT_EQ(row.selectionMarkOpacity(), 1);
}

}  // namespace
}  // namespace orvane
