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

}  // namespace
}  // namespace orvane
