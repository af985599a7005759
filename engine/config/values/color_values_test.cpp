// Terminal colours, the bold colour, palette entries and icon screen colours.
#include <gtest/gtest.h>

#include <string>

#include "engine/config/values/bold_color.h"
#include "engine/config/values/icon_screen_colors.h"
#include "engine/config/values/palette.h"
#include "engine/config/values/terminal_color.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

constexpr Rgb kRed{0xff, 0, 0};

TEST(TerminalColorTest, KindsAndColours) {
  EXPECT_EQ(parse_terminal_color("cell-background").value(), (TerminalColor{TerminalColorKind::cell_background}));
  EXPECT_EQ(parse_terminal_color("cell-foreground").value(), (TerminalColor{TerminalColorKind::cell_foreground}));
  EXPECT_EQ(parse_terminal_color(" red ").value(), (TerminalColor{TerminalColorKind::color, kRed}));
  for (std::string_view text : {"Cell-Background", " cell-background", "nope", ""}) {
    EXPECT_EQ(parse_terminal_color(text).error(), Error::InvalidValue) << text;
  }
  EXPECT_EQ(parse_terminal_color(std::nullopt).error(), Error::ValueRequired);
}

TEST(BoldColorTest, BrightOrColour) {
  EXPECT_EQ(parse_bold_color("bright").value(), (BoldColor{BoldColorKind::bright}));
  EXPECT_EQ(parse_bold_color("#ff0000").value(), (BoldColor{BoldColorKind::color, kRed}));
  EXPECT_EQ(parse_bold_color("Bright").error(), Error::InvalidValue);
  EXPECT_EQ(parse_bold_color(std::nullopt).error(), Error::ValueRequired);
}

TEST(PaletteTest, Entries) {
  const struct {
    std::string_view text;
    size_t index;
    Rgb rgb;
  } accepted[] = {
      {"1=#cc6666", 1, {0xcc, 0x66, 0x66}}, {"0x10 = blue", 16, {0, 0, 0xff}},
      {"0b11=red", 3, kRed},                {"\t255\t=#010203", 255, {1, 2, 3}},
  };
  for (const auto& c : accepted) {
    Palette palette;
    ASSERT_TRUE(parse_palette_entry(palette, c.text)) << c.text;
    EXPECT_EQ(palette.colors[c.index], c.rgb) << c.text;
    EXPECT_EQ(palette.mask.count(), 1u) << c.text;
    EXPECT_TRUE(palette.mask.test(c.index)) << c.text;
  }
  const struct {
    ValueText text;
    Error error;
  } refused[] = {
      {"256=red", Error::Overflow},       {"1=", Error::InvalidValue},   {"", Error::InvalidValue},
      {"red", Error::InvalidValue},       {"-1=red", Error::Overflow},      {"=red", Error::InvalidValue},
      {"1=red=", Error::InvalidValue},    {std::nullopt, Error::ValueRequired},
  };
  for (const auto& c : refused) {
    Palette palette;
    auto result = parse_palette_entry(palette, c.text);
    ASSERT_FALSE(result) << c.text.value_or("(absent)");
    EXPECT_EQ(result.error(), c.error) << c.text.value_or("(absent)");
    EXPECT_TRUE(palette.mask.none());
  }
}

TEST(IconScreenColorsTest, ListOfUpToSixtyFour) {
  TestArena arena;
  List<Rgb> list;
  ASSERT_TRUE(parse_icon_screen_colors(list, arena.allocator, "red,,#00ff00,"));
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(list[1], (Rgb{0, 0xff, 0}));
  std::string many;
  for (int i = 0; i < 64; ++i) many += " red,";
  ASSERT_TRUE(parse_icon_screen_colors(list, arena.allocator, many));
  EXPECT_EQ(list.count, 64u);
  many += "red";
  EXPECT_EQ(parse_icon_screen_colors(list, arena.allocator, many).error(), Error::InvalidValue);
  for (std::string_view text : {",", ",,", "red,nope"}) {
    EXPECT_EQ(parse_icon_screen_colors(list, arena.allocator, text).error(), Error::InvalidValue) << text;
  }
  EXPECT_EQ(parse_icon_screen_colors(list, arena.allocator, "").error(), Error::ValueRequired);
  EXPECT_EQ(parse_icon_screen_colors(list, arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

}  // namespace
}  // namespace plinket::config
