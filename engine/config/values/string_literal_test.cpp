// Escapes decoded (string literals, quoted elements) and checked (comma lists).
#include "engine/config/values/string_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/values/comma_split.h"
#include "engine/config/values/quoted_string.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

// "\xff plain" is a raw byte that is not UTF-8 and must come through unchanged; \xfF shows that
// hexadecimal digits may mix cases.
TEST(StringLiteralTest, Decodes) {
  const struct {
    std::string_view text;
    std::string_view decoded;
  } cases[] = {
      {"a\\nb\\r\\t", "a\nb\r\t"},   {"\\\\\\'\\\"", "\\'\""},   {"\\x41\\xfF", "A\xff"},
      {"\\u{41}\\u{e9}", "A\xC3\xA9"}, {"\\u{1F600}", "\xF0\x9F\x98\x80"}, {"\\u{00000041}", "A"},
      {"\xff plain", "\xff plain"},  {"", ""},
  };
  for (const auto& c : cases) {
    // Exactly the text's size, which holds the decoder to its promise that a text never grows.
    std::string buffer(c.text.size(), '\0');
    auto decoded = string_literal_unescape(c.text, buffer);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(*decoded, c.decoded) << c.text;
  }
  char small[2];
  EXPECT_EQ(string_literal_unescape("abc", small).error(), Error::OutOfMemory);
  // U+00E9 needs two bytes and the span has one, so the run is refused whole.
  EXPECT_EQ(string_literal_unescape("\\u{e9}", std::span(small, 1)).error(), Error::OutOfMemory);
}

// Collects elements until the end or the first error. `error` is written only on failure, and the
// elements before it are still returned.
std::vector<std::string> split(std::string_view text, Error* error = nullptr) {
  CommaSplitIterator iterator{text};
  std::vector<std::string> elements;
  while (true) {
    auto next = comma_split_next(iterator);
    if (!next) {
      if (error != nullptr) *error = next.error();
      return elements;
    }
    if (!*next) return elements;
    elements.emplace_back(**next);
  }
}

TEST(CommaSplitTest, Elements) {
  using Elements = std::vector<std::string>;
  EXPECT_EQ(split(""), Elements{});
  EXPECT_EQ(split("a"), Elements{"a"});
  EXPECT_EQ(split("a,"), Elements{"a"});
  EXPECT_EQ(split(",a,,b"), (Elements{"", "a", "", "b"}));
  EXPECT_EQ(split("\"a,b\",c"), (Elements{"\"a,b\"", "c"}));
  EXPECT_EQ(split("x\\\",y"), (Elements{"x\\\"", "y"}));
  EXPECT_EQ(split("\"a\\\",b\",c"), (Elements{"\"a\\\",b\"", "c"}));
  EXPECT_EQ(split("\\u{D800},\\x41"), (Elements{"\\u{D800}", "\\x41"}));
}

// Text that ends inside an escape is unfinished ("\x4"); a wrong character inside one is illegal
// ("\x4q").
TEST(CommaSplitTest, Errors) {
  const struct {
    std::string_view text;
    Error error;
  } cases[] = {
      {"a,\"b", Error::UnclosedQuote},      {"\"a\\\"", Error::UnclosedQuote},
      {"a\\", Error::UnfinishedEscape},      {"\\x4", Error::UnfinishedEscape},
      {"\\u{12", Error::UnfinishedEscape},   {"\\q", Error::IllegalEscape},
      {"\\x4q", Error::IllegalEscape},       {"\\u{110000}", Error::IllegalEscape},
      {"\\u{}", Error::IllegalEscape},       {"\\u(41)", Error::IllegalEscape},
  };
  for (const auto& c : cases) {
    // Starts from an error no case expects, so a split that succeeds fails the comparison.
    Error error = Error::Unknown;
    split(c.text, &error);
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Text after the closing quote is ignored, so "ab"cd gives ab. An open quote, a missing one, a bad
// escape, a surrogate and a raw line feed all give the same InvalidValue.
TEST(QuotedStringTest, DecodesUpToTheClosingQuote) {
  TestArena arena;
  const struct {
    std::string_view element;
    std::optional<std::string_view> decoded;
  } cases[] = {
      {"\"a,b\"", "a,b"},        {"\"x\\ty\"", "x\ty"},    {"\"a\\\"b\"", "a\"b"},
      {"\"ab\"cd", "ab"},        {"\"\"", ""},             {"\"\\u{e9}\"", "\xC3\xA9"},
      {"\"\\u{D800}\"", std::nullopt}, {"\"a\\qb\"", std::nullopt}, {"\"a\nb\"", std::nullopt},
      {"\"open", std::nullopt},  {"plain", std::nullopt},
  };
  for (const auto& c : cases) {
    auto decoded = parse_quoted_string_copy(arena.allocator, c.element);
    if (!c.decoded) {
      EXPECT_EQ(decoded.error(), Error::InvalidValue) << c.element;
      continue;
    }
    ASSERT_TRUE(decoded) << c.element;
    EXPECT_EQ(*decoded, *c.decoded) << c.element;
    // Reads one byte past the view, which the arena copy reserves for the terminator.
    EXPECT_EQ(decoded->data()[decoded->size()], '\0');
  }
}

}  // namespace
}  // namespace plinket::config
