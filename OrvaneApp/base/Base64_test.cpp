/*
 * Checks that encoding round-trips and that strict decoding and its size check refuse the same
 * malformed texts.
 */
#include "OrvaneApp/base/Base64.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Base64, RoundTripsEveryPaddingLength) {
  for (std::string_view bytes : {"", "a", "ab", "abc", "abcd", "\xff\x00\x10"}) {
    std::string encoded = Base64::encode(bytes);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(Base64::decodeStrict(encoded), std::string(bytes)) << encoded;
  }
  EXPECT_EQ(Base64::encode("ab"), "YWI=");
}

// GLib's decoder passes over what is not base64: the strict one refuses it.
TEST(Base64, RefusesAnythingButThePaddedAlphabet) {
  // The cases cover wrong lengths, whitespace, misplaced or excess padding, two joined encodings
  // and characters outside the alphabet.
  for (std::string_view text : {"YWI", "YW I=", "YWI=\n", "YW=I", "Y===", "YWI=YWI=", "YWI*", "YWI-"}) {
    EXPECT_EQ(Base64::decodeStrict(text), std::nullopt) << text;
    EXPECT_EQ(Base64::decodedSize(text), std::nullopt) << text;
  }
  // One group of four with one pad: 4 / 4 * 3 - 1 = 2.
  EXPECT_EQ(Base64::decodedSize("YWI="), 2u);
  EXPECT_EQ(Base64::decodeStrict(""), "");
}

}  // namespace
}  // namespace orvane
