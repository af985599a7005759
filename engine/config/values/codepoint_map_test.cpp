// Font variations, codepoint range lists and the two codepoint maps.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/config/values/clipboard_codepoint_map.h"
#include "engine/config/values/font_codepoint_map.h"
#include "engine/config/values/font_variation.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

TEST(FontVariationTest, TagAndValue) {
  TestArena arena;
  List<FontVariation> list;
  ASSERT_TRUE(parse_font_variation(list, arena.allocator, "wght = 700"));
  ASSERT_TRUE(parse_font_variation(list, arena.allocator, "wght=700"));
  ASSERT_TRUE(parse_font_variation(list, arena.allocator, "slnt=-12.5"));
  ASSERT_EQ(list.count, 3u);
  const uint32_t wght = uint32_t{'w'} << 24 | uint32_t{'g'} << 16 | uint32_t{'h'} << 8 | 't';
  EXPECT_EQ(list[0], (FontVariation{700, wght}));
  EXPECT_EQ(list[1], list[0]);
  EXPECT_EQ(list[2].value, -12.5);
  for (std::string_view text : {"wgh=1", "wghtt=1", "wght=", "wght", "wght=1x", ""}) {
    EXPECT_EQ(parse_font_variation(list, arena.allocator, text).error(), Error::InvalidValue) << text;
  }
  EXPECT_EQ(parse_font_variation(list, arena.allocator, std::nullopt).error(), Error::ValueRequired);
  EXPECT_EQ(list.count, 3u);
}

std::optional<std::vector<CodepointRange>> ranges(std::string_view text) {
  CodepointRangeIterator iterator{text};
  std::vector<CodepointRange> out;
  while (true) {
    auto next = codepoint_range_next(iterator);
    if (!next) return std::nullopt;
    if (!*next) return out;
    out.push_back(**next);
  }
}

TEST(CodepointRangeTest, Lists) {
  using Ranges = std::vector<CodepointRange>;
  const struct {
    std::string_view text;
    std::optional<Ranges> ranges;
  } cases[] = {
      {"U+E000-U+F8FF", Ranges{{0xE000, 0xF8FF}}},
      {"U+1F600", Ranges{{0x1F600, 0x1F600}}},
      {"U+2500 - U+257F , U+2580", Ranges{{0x2500, 0x257F}, {0x2580, 0x2580}}},
      {"U+E000-U+E0FF,", Ranges{{0xE000, 0xE0FF}}},
      {"U+41,U+42-U+42", Ranges{{0x41, 0x41}, {0x42, 0x42}}},
      {"U+1FFFFF", Ranges{{0x1FFFFF, 0x1FFFFF}}},
      {"", Ranges{}},
      {"u+E000", std::nullopt},       {"U+", std::nullopt},       {"U+F8FF-U+E000", std::nullopt},
      {"U+E000,", std::nullopt},      {"U+E000-", std::nullopt},  {"U+E000-U+E001x", std::nullopt},
      {"U+E000 U+E001", std::nullopt}, {"U+200000", std::nullopt}, {"U+E000,,U+E001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ranges(c.text), c.ranges) << c.text;
}

TEST(FontCodepointMapTest, RangesShareOneFamily) {
  TestArena arena;
  FontCodepointMap map;
  ASSERT_TRUE(parse_font_codepoint_map(map, arena.allocator, " U+E000-U+F8FF , U+41 = Symbols "));
  ASSERT_EQ(map.count, 2u);
  EXPECT_EQ(map[0].range.last - map[0].range.first + 1, 6400u);
  EXPECT_EQ(map[0].descriptor.family, "Symbols");
  EXPECT_EQ(map[0].descriptor.family.data(), map[1].descriptor.family.data());
  EXPECT_EQ(map[0].descriptor.family.data()[7], '\0');
  EXPECT_EQ(map[0].descriptor.style.data(), nullptr);
  EXPECT_EQ(map[0].descriptor.codepoint, 0u);

  ASSERT_TRUE(parse_font_codepoint_map(map, arena.allocator, "=Menlo"));
  ASSERT_TRUE(parse_font_codepoint_map(map, arena.allocator, "U+E000="));
  ASSERT_EQ(map.count, 3u);
  EXPECT_EQ(map[2].descriptor.family, "");
  EXPECT_EQ(parse_font_codepoint_map(map, arena.allocator, "U+E000,U+E001").error(), Error::InvalidValue);
  EXPECT_EQ(parse_font_codepoint_map(map, arena.allocator, "U+1,U+3-U+2=A").error(), Error::InvalidValue);
  EXPECT_EQ(map.count, 4u);  // U+1 went in before the bad range
  EXPECT_EQ(parse_font_codepoint_map(map, arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

TEST(ClipboardCodepointMapTest, Replacements) {
  TestArena arena;
  ClipboardCodepointMap map;
  ASSERT_TRUE(parse_clipboard_codepoint_map(map, arena.allocator, "U+00A0=U+0020"));
  ASSERT_TRUE(parse_clipboard_codepoint_map(map, arena.allocator, "U+00A0="));
  ASSERT_TRUE(parse_clipboard_codepoint_map(map, arena.allocator, "U+2500-U+257F=+"));
  ASSERT_TRUE(parse_clipboard_codepoint_map(map, arena.allocator, "U+41= \xC3\xA9 x "));
  ASSERT_EQ(map.count, 4u);
  EXPECT_EQ(map[0].replacement.kind, ClipboardReplacementKind::codepoint);
  EXPECT_EQ(map[0].replacement.codepoint, 0x20u);
  EXPECT_EQ(map[1].replacement.kind, ClipboardReplacementKind::text);
  EXPECT_EQ(map[1].replacement.text, "");
  EXPECT_EQ(map[2].replacement.text, "+");
  EXPECT_EQ(map[3].replacement.text, "\xC3\xA9 x");
  for (std::string_view text : {"U+00A0=U+", "U+00A0=U+zz", "U+41=\xC3", "U+41=\xED\xA0\x80", "U+41"}) {
    EXPECT_EQ(parse_clipboard_codepoint_map(map, arena.allocator, text).error(), Error::InvalidValue) << text;
  }
  EXPECT_EQ(map.count, 4u);
}

}  // namespace
}  // namespace plinket::config
