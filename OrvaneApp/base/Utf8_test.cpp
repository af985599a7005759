#include "OrvaneApp/base/Utf8.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Utf8, DecodesEachIllFormedPartAsOneReplacement) {
  constexpr char32_t R = Utf8::replacement;
  struct Case {
    std::string_view bytes;
    std::u32string scalars;
  } cases[] = {
      {"", U""},
      {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600"},
      {"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf", U"\x7f\u0080\u07ff\u0800\uffff\U0010FFFF"},
      // Overlong forms: the lead byte cannot start a sequence of that value.
      {"\xc0\xaf", {R, R}},
      {"\xc1\xbf", {R, R}},
      {"\xe0\x80\xaf", {R, R, R}},
      {"\xf0\x80\x80\xaf", {R, R, R, R}},
      // Surrogates and values past U+10FFFF.
      {"\xed\xa0\x80", {R, R, R}},
      {"\xed\xbf\xbf", {R, R, R}},
      {"\xed\x9f\xbf", U"\ud7ff"},
      {"\xf4\x90\x80\x80", {R, R, R, R}},
      {"\xf5\x80", {R, R}},
      {"\xff", {R}},
      // Cut short: the part that came is one replacement, and the byte that
      // broke it off is read again.
      {"\xe2\x82", {R}},
      {"\xe2\x82x", {R, U'x'}},
      {"\xf0\x9f\x98", {R}},
      {"\xf0\x9f\x98\xc3\xa9", {R, U'\u00e9'}},
      {"\xc3", {R}},
      {"\x80\xbf", {R, R}},
  };
  for (const Case& c : cases) {
    bool valid = false;
    EXPECT_EQ(Utf8::decode(c.bytes, &valid), c.scalars) << ::testing::PrintToString(c.bytes);
    const bool wellFormed = c.scalars.find(R) == std::u32string::npos;
    EXPECT_EQ(valid, wellFormed) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(Utf8::isValid(c.bytes), wellFormed) << ::testing::PrintToString(c.bytes);
    if (wellFormed) {
      EXPECT_EQ(Utf8::encode(c.scalars), c.bytes);
    }
  }
  EXPECT_TRUE(Utf8::isValid("\xef\xbf\xbd"));  // U+FFFD itself
}

}  // namespace
}  // namespace orvane
