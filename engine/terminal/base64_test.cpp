/*
 * Runs one table of texts through both padding rules, checking the decoded bytes and the predicted
 * length, and then decodes a text in place.
 */
#include "engine/terminal/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::terminal {
namespace base64_test {

// An empty optional, distinct from the "" that the empty text decodes to.
constexpr std::optional<std::string_view> kRejected;

struct Case {
  std::string_view text;
  std::optional<std::string_view> required;  // what it decodes to, or kRejected
  std::optional<std::string_view> optional;
};

TEST(Base64, AcceptanceByPadding) {
  const Case cases[] = {
      {"", "", ""},
      {"QQ==", "A", "A"},
      {"QUI=", "AB", "AB"},
      {"QUJD", "ABC", "ABC"},
      {"QUJDRA==", "ABCD", "ABCD"},
      {"QQ", kRejected, "A"},
      {"QUI", kRejected, "AB"},
      {"Q", kRejected, kRejected},
      {"QUJDR", kRejected, kRejected},
      {"QQ=", kRejected, kRejected},
      {"QUI==", kRejected, kRejected},
      {"QR==", "A", "A"},  // unused low bits are ignored
      {"QQ==QUJD", kRejected, kRejected},
      {"Q=Q=", kRejected, kRejected},
      {"====", kRejected, kRejected},
      {"QU JD", kRejected, kRejected},
      {"QUJD\n", kRejected, kRejected},
      {"QUJ-", kRejected, kRejected},
      {"QUJ_", kRejected, kRejected},
  };
  for (const Case& c : cases) {
    for (Base64Padding padding : {Base64Padding::required, Base64Padding::optional}) {
      const std::optional<std::string_view> expected = padding == Base64Padding::required ? c.required : c.optional;
      // Names the text and the rule in a failure message, since the cases share the assertions
      // below.
      SCOPED_TRACE(std::string(c.text) + (padding == Base64Padding::required ? " required" : " optional"));
      std::string out(c.text.size() + 1, '\0');
      const std::optional<size_t> n = base64_decode(c.text, padding, reinterpret_cast<uint8_t*>(out.data()));
      ASSERT_EQ(n.has_value(), expected.has_value());
      // The length is not compared for a rejected text, because base64_decoded_length may still
      // give one: "====" yields 3 - 2 = 1 and is refused only by decoding.
      if (!n) continue;
      EXPECT_EQ(out.substr(0, *n), *expected);
      EXPECT_EQ(base64_decoded_length(c.text, padding), n);
    }
  }
}

TEST(Base64, DecodesInPlace) {
  std::string text = "aGVsbG8gd29ybGQ=";
  auto* bytes = reinterpret_cast<uint8_t*>(text.data());
  // 16 characters with one "=" give 16 / 4 * 3 - 1 = 11 bytes, written over the front of the text.
  const std::optional<size_t> n = base64_decode(text, Base64Padding::required, bytes);
  ASSERT_EQ(n, 11u);
  EXPECT_EQ(text.substr(0, 11), "hello world");
}

}  // namespace base64_test
}  // namespace plinket::terminal
