// Word characters, themes, scroll multipliers, padding, quick-terminal
// sizes, working directories, background blur and window decoration.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/config/values/background_blur.h"
#include "engine/config/values/mouse_scroll_multiplier.h"
#include "engine/config/values/padding_pair.h"
#include "engine/config/values/quick_terminal_size.h"
#include "engine/config/values/test_arena.h"
#include "engine/config/values/theme.h"
#include "engine/config/values/window_decoration.h"
#include "engine/config/values/word_chars.h"
#include "engine/config/values/working_directory.h"

namespace plinket::config {
namespace {

// Each accepted list begins with codepoint 0, even for empty text. "\x80" gives the codepoint
// 0x80, whereas raw bytes must be valid UTF-8: a cut-off sequence (C3) and an overlong one (C0 80)
// are refused. Repeated characters are kept, as the two semicolons show.
TEST(WordCharsTest, EscapesAndCharacters) {
  using Chars = std::vector<uint32_t>;
  const struct {
    std::string_view text;
    std::optional<Chars> chars;
  } cases[] = {
      {"\\t ", Chars{0, 9, 0x20}},         {"\\x41\\u{2502}", Chars{0, 0x41, 0x2502}},
      {"\xE2\x94\x82;;", Chars{0, 0x2502, ';', ';'}}, {"\\x80", Chars{0, 0x80}},
      {"", Chars{0}},
      {"\\q", std::nullopt},               {"a\\", std::nullopt},   {"\\u{D800}", std::nullopt},
      {"\xC3", std::nullopt},              {"\xC0\x80", std::nullopt},
  };
  TestArena arena;
  for (const auto& c : cases) {
    List<uint32_t> list;
    // The list starts with a 7 so that both outcomes show: success replaces it, failure leaves it
    // alone.
    ASSERT_TRUE(list_append(list, arena.allocator, uint32_t{7}));
    auto result = parse_word_chars(list, arena.allocator, c.text);
    if (!c.chars) {
      EXPECT_EQ(result.error(), Error::InvalidValue) << c.text;
      EXPECT_EQ(Chars(list.span().begin(), list.span().end()), Chars{7}) << c.text;
      continue;
    }
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(Chars(list.span().begin(), list.span().end()), *c.chars) << c.text;
  }
}

// A single name fills both sides and is trimmed but keeps its quotes. In the pair form the keys
// come in either order, the last of a repeated key wins, and quotes are decoded only when they
// enclose the whole value: "a"b stays as written.
TEST(ThemeTest, PairsAndSingleNames) {
  TestArena arena;
  const struct {
    std::string_view text;
    std::string_view light;
    std::string_view dark;
  } accepted[] = {
      {" Solarized Dark ", "Solarized Dark", "Solarized Dark"},
      {"\"Quoted\"", "\"Quoted\"", "\"Quoted\""},
      {"light:Paper, dark:Night", "Paper", "Night"},
      {"dark:A,light:B", "B", "A"},
      {"light:A,dark:B,light:C", "C", "B"},
      {"light:\"a,b:c\",dark:\"x\\\"y\"", "a,b:c", "x\"y"},
      {"light:\"a\"b,dark:x", "\"a\"b", "x"},
  };
  for (const auto& c : accepted) {
    auto theme = parse_theme(arena.allocator, c.text);
    ASSERT_TRUE(theme) << c.text;
    EXPECT_EQ(theme->light, c.light) << c.text;
    EXPECT_EQ(theme->dark, c.dark) << c.text;
  }
  // A pair needs both keys, spelled in lower case, and no empty element. Faults in quotes or
  // escapes keep their own errors instead of becoming InvalidValue, even where a key is missing
  // too, as in the case that ends in a backslash.
  const struct {
    ValueText text;
    Error error;
  } refused[] = {
      {"light:Paper", Error::InvalidValue},         {",light:A,dark:B", Error::InvalidValue},
      {"light:A,,dark:B", Error::InvalidValue},     {"Light:A,dark:B", Error::InvalidValue},
      {"a:b", Error::InvalidValue},                 {"light:A,dark", Error::InvalidValue},
      {"light:\"a\\qb\",dark:B", Error::IllegalEscape}, {"light:\"A,dark:B", Error::UnclosedQuote},
      {"light:A\\", Error::UnfinishedEscape},       {std::nullopt, Error::ValueRequired},
  };
  for (const auto& c : refused) {
    auto theme = parse_theme(arena.allocator, c.text);
    ASSERT_FALSE(theme) << c.text.value_or("(absent)");
    EXPECT_EQ(theme.error(), c.error) << c.text.value_or("(absent)");
  }
}

// The initializers give precision first, then discrete. A bare number sets both, and a key sets
// only its own side, so "discrete:1" turns {5, 7} into {5, 1}. A key with an empty value puts its
// side at 1 and leaves the other.
TEST(MouseScrollMultiplierTest, KeysFallbackAndReset) {
  TestArena arena;
  const struct {
    std::string_view text;
    std::optional<MouseScrollMultiplier> result;
  } cases[] = {
      {"2", MouseScrollMultiplier{2, 2}},
      {"1e1", MouseScrollMultiplier{10, 10}},
      {"discrete:1", MouseScrollMultiplier{5, 1}},
      {"precision:0.5,discrete:5", MouseScrollMultiplier{0.5, 5}},
      {"precision:", MouseScrollMultiplier{1, 7}},
      {" discrete : \"4\" ", MouseScrollMultiplier{5, 4}},
      {"precision:2,speed:1", std::nullopt},
      {"speed:2", std::nullopt},
      {"precision:x", std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh field for each case, with two different numbers so that a swapped or stray write
    // shows.
    MouseScrollMultiplier field{5, 7};
    auto result = parse_mouse_scroll_multiplier(field, arena.allocator, c.text);
    if (!c.result) {
      EXPECT_EQ(result.error(), Error::InvalidValue) << c.text;
      // "precision:2,speed:1" has a good first entry, yet nothing of it may reach the field when a
      // later one fails.
      EXPECT_EQ(field, (MouseScrollMultiplier{5, 7})) << c.text;
      continue;
    }
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(field, *c.result) << c.text;
  }
  MouseScrollMultiplier field;
  // The unknown key comes first, but the open quote after it decides the error.
  EXPECT_EQ(parse_mouse_scroll_multiplier(field, arena.allocator, "speed:1,\"x").error(), Error::UnclosedQuote);
  EXPECT_EQ(parse_mouse_scroll_multiplier(field, arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

// One number fills both sides, and blanks around each number are dropped. Underscores and "+" are
// taken as in other integers, so " 1_0 " is 10.
TEST(PaddingPairTest, OneOrTwoNumbers) {
  EXPECT_EQ(parse_padding_pair("2").value(), (PaddingPair{2, 2}));
  EXPECT_EQ(parse_padding_pair("2, 4").value(), (PaddingPair{2, 4}));
  EXPECT_EQ(parse_padding_pair("+5").value(), (PaddingPair{5, 5}));
  EXPECT_EQ(parse_padding_pair(" 1_0 ,\t3").value(), (PaddingPair{10, 3}));
  // "0x10" is here because the numbers are decimal only; "2," and ",2" because an empty side is
  // not filled from the other.
  for (std::string_view text : {"2,", "1,2,3", "0x10", ",2", "", "-1", "a"}) {
    EXPECT_EQ(parse_padding_pair(text).error(), Error::InvalidValue) << text;
  }
  EXPECT_EQ(parse_padding_pair(std::nullopt).error(), Error::ValueRequired);
}

TEST(QuickTerminalSizeTest, UnitsAndParts) {
  using Kind = QuickTerminalSizeKind;
  auto size = parse_quick_terminal_size("25%,600px");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->primary, (QuickTerminalDimension{Kind::percentage, 25, 0}));
  EXPECT_EQ(size->secondary, (QuickTerminalDimension{Kind::pixels, 0, 600}));
  // A percentage may exceed 100, and with no second size the kind `none` marks the secondary as
  // not given.
  size = parse_quick_terminal_size(" 150% ");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->primary, (QuickTerminalDimension{Kind::percentage, 150, 0}));
  EXPECT_EQ(size->secondary.kind, Kind::none);
  // "600" has a number but no unit, while "px" and "%" have a unit but no number, hence the
  // different errors. Units are matched in lower case, so "5PX" counts as having none. A blank
  // before the unit makes the number bad, and an empty side is ValueRequired on either side of the
  // comma.
  const struct {
    ValueText text;
    Error error;
  } refused[] = {
      {"600", Error::MissingUnit},          {"50 %", Error::InvalidValue},       {"-5%", Error::InvalidValue},
      {"px", Error::InvalidValue},          {"%", Error::InvalidValue},          {"5 px", Error::InvalidValue},
      {"5PX", Error::MissingUnit},          {"1%,2%,3%", Error::TooManyArguments}, {"1%,2%,", Error::TooManyArguments},
      {"30%,", Error::ValueRequired},       {",30%", Error::ValueRequired},      {"", Error::ValueRequired},
      {std::nullopt, Error::ValueRequired},
  };
  for (const auto& c : refused) {
    auto result = parse_quick_terminal_size(c.text);
    // Ends the test on an unexpected success, so error() below is read only from a failure.
    ASSERT_FALSE(result) << c.text.value_or("(absent)");
    EXPECT_EQ(result.error(), c.error) << c.text.value_or("(absent)");
  }
}

// Blanks and one pair of quotes come off before the words are compared, so a quoted home still
// means the word. Anything else is a path: "Home" because case counts, "~/src" without expanding
// the tilde, and a lone quote because it encloses nothing.
TEST(WorkingDirectoryTest, WordsAndPaths) {
  TestArena arena;
  const struct {
    std::string_view text;
    WorkingDirectoryKind kind;
    std::string_view path;
  } cases[] = {
      {"\"home\"", WorkingDirectoryKind::home, ""},       {" inherit\n", WorkingDirectoryKind::inherit, ""},
      {"\"", WorkingDirectoryKind::path, "\""},           {"~/src", WorkingDirectoryKind::path, "~/src"},
      {"Home", WorkingDirectoryKind::path, "Home"},       {"\"a b\"", WorkingDirectoryKind::path, "a b"},
  };
  for (const auto& c : cases) {
    auto directory = parse_working_directory(arena.allocator, c.text);
    ASSERT_TRUE(directory) << c.text;
    EXPECT_EQ(directory->kind, c.kind) << c.text;
    // For the two words the path must be empty.
    EXPECT_EQ(directory->path, c.path) << c.text;
  }
  // Blank text is trimmed to nothing and then counts as absent.
  EXPECT_EQ(parse_working_directory(arena.allocator, " \t").error(), Error::ValueRequired);
  EXPECT_EQ(parse_working_directory(arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

// Absent text is accepted here and means true, unlike the values above that require one. A radius
// may carry a base prefix, so "0x14" is 20, and 256 is already too large. The word "radius" is
// refused, and the boolean words are matched by case.
TEST(BackgroundBlurTest, KindsAndRadius) {
  using Kind = BackgroundBlurKind;
  const struct {
    ValueText text;
    std::optional<BackgroundBlur> blur;
  } cases[] = {
      {std::nullopt, BackgroundBlur{Kind::true_}}, {"t", BackgroundBlur{Kind::true_}},
      {"false", BackgroundBlur{Kind::false_}},     {"macos-glass-clear", BackgroundBlur{Kind::macos_glass_clear}},
      {"20", BackgroundBlur{Kind::radius, 20}},    {"0x14", BackgroundBlur{Kind::radius, 20}},
      {"256", std::nullopt},                       {"radius", std::nullopt},   {"TRUE", std::nullopt},
  };
  for (const auto& c : cases) {
    auto blur = parse_background_blur(c.text);
    if (!c.blur) {
      // Each refused case has a text, so it can be dereferenced for the message.
      EXPECT_EQ(blur.error(), Error::InvalidValue) << *c.text;
      continue;
    }
    ASSERT_TRUE(blur);
    EXPECT_EQ(*blur, *c.blur) << c.text.value_or("(absent)");
  }
}

// Compares with plain numbers, so the test pins the values as well as the words: 0 for true or
// absent, 2 for "server", 3 for false. A change of these numbers fails here even if the names
// stay. Names are matched by case.
TEST(WindowDecorationTest, BooleansAndNames) {
  EXPECT_EQ(parse_window_decoration(std::nullopt).value(), 0);
  EXPECT_EQ(parse_window_decoration("1").value(), 0);
  EXPECT_EQ(parse_window_decoration("false").value(), 3);
  EXPECT_EQ(parse_window_decoration("server").value(), 2);
  EXPECT_EQ(parse_window_decoration("Server").error(), Error::InvalidValue);
}

}  // namespace
}  // namespace plinket::config
