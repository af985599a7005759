/*
 * Runs color_parse over tables of texts and expected colours, one table for each family of forms.
 * A result is packed into a single 0xrrggbb number, and a refusal becomes an empty optional, so
 * that accepted and refused texts share a table.
 */
#include "engine/config/color.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace plinket::config {
namespace {

std::optional<uint32_t> hex(std::string_view text) {
  auto color = color_parse(text);
  if (!color) {
    // A refusal must carry InvalidFormat; another error is reported here along with the text that
    // caused it.
    EXPECT_EQ(color.error(), Error::InvalidFormat) << text;
    return std::nullopt;
  }
  return uint32_t{color->r} << 16 | uint32_t{color->g} << 8 | color->b;
}

struct Case {
  std::string_view text;
  std::optional<uint32_t> color;
};

void check(std::span<const Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(hex(c.text), c.color) << '"' << c.text << '"';
}

// Shows that channels truncate: 8000 gives 32768 * 255 / 65535 = 127, or 7f, and a00 gives 2560 *
// 255 / 4095 = 159, or 9f. "#12 " loses its blank and is left with two digits, which do not divide
// into three channels.
TEST(ColorParseTest, HashForms) {
  const Case cases[] = {
      {"#fff", 0xffffff},          {"#FfF", 0xffffff},        {"#123", 0x112233},
      {"#0a0b0c", 0x0a0b0c},       {"#12345", std::nullopt},  {"#ggg", std::nullopt},
      {"#800080008000", 0x7f7f7f}, {"#fffffffff", 0xffffff},  {"#a00a00a00", 0x9f9f9f},
      {"#ffffffffffff", 0xffffff}, {"#", std::nullopt},       {"#1234567890123", std::nullopt},
      {" #fff\t", 0xffffff},      {"#12 ", std::nullopt},
  };
  check(cases);
}

// Blanks are trimmed at the ends but count inside a name, so "alice  blue" with two of them is
// unknown. "gg0" has the length of bare hex and fails on its digits, while "fffg" fails on its
// length.
TEST(ColorParseTest, BareHexAndNames) {
  const Case cases[] = {
      {"fff", 0xffffff},          {"00ff00", 0x00ff00},     {"bisque", 0xffe4c4},
      {"tan", 0xd2b48c},          {"Red", 0xff0000},        {"RED", 0xff0000},
      {"red", 0xff0000},          {" \tred\t ", 0xff0000},  {"green", 0x00ff00},
      {"web green", 0x008000},    {"WebGreen", 0x008000},   {"x11 gray", 0xbebebe},
      {"Alice Blue", 0xf0f8ff},   {"aliceblue", 0xf0f8ff},  {"alice  blue", std::nullopt},
      {"rebecca purple", 0x663399}, {"RebeccaPurple", 0x663399}, {"grey50", 0x7f7f7f},
      {"light goldenrod yellow", 0xfafad2}, {"crimson", 0xdc143c},
      {"debianred", std::nullopt}, {"ff", std::nullopt},    {"fffg", std::nullopt},
      {"", std::nullopt},         {" \t ", std::nullopt},   {"gg0", std::nullopt},
  };
  check(cases);
}

// Components may differ in width, as each is scaled by its own maximum: 80 gives 80, but 800 and
// 8000 give 7f. The long run of nines is cut to fifteen digits and yields 254, or fe, not ff.
TEST(ColorParseTest, ComponentForms) {
  const Case cases[] = {
      {"rgb:f/8/0", 0xff8800},        {"rgb:ffff/8000/0000", 0xff7f00},
      {"rgb:80/800/8000", 0x807f7f},  {"rgb:8/ff/fff", 0x88ffff},
      {"rgb:f/f", std::nullopt},      {"rgb:f/f/f/f", std::nullopt},
      {"rgb:/f/f", std::nullopt},     {"rgb:f//f", std::nullopt},
      {"rgb:f/f/", std::nullopt},     {"RGB:f/f/f", std::nullopt},
      {"rgb:fffff/0/0", std::nullopt}, {"rgb: f/f/f", std::nullopt},
      {"rgbi:1/0.5/0", 0xff7f00},     {"rgbi:1.5/0/0", std::nullopt},
      {"rgbi:-0/0/0", 0x000000},      {"rgbi:.5/.5/.5", 0x7f7f7f},
      {"rgbi:1e0/0/0", std::nullopt}, {"rgbi:+1/0.2/0.6", 0xff3399},
      {"rgbi:-0.1/0/0", std::nullopt}, {"rgbi:./0/0", std::nullopt},
      {"rgbi:1.0000000000000001/0/0", 0xff0000},  // only 15 fractional digits count
      {"rgbi:0.99999999999999999999/0/0", 0xfe0000},
      {"rgbi:00000000000000000000001/0/0", 0xff0000},
      {"rgbi:1/1", std::nullopt},
  };
  check(cases);
}

// Pins the length test in color_parse: nine bytes pass it, while the seven of "rgb:f/f" do not.
TEST(ColorParseTest, ShortestComponentFormIsNineBytes) {
  EXPECT_EQ(hex("rgb:f/f/f"), 0xffffff);
  EXPECT_EQ(hex("rgb:f/f"), std::nullopt);
}

}  // namespace
}  // namespace plinket::config
