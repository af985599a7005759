/*
 * Checks the base64 decoder against a table of texts and the signature check against keys made for
 * the test. An expected value of {} means that decoding must fail, which the table keeps apart
 * from decoding to an empty result.
 */
#include "platform/updater/UpdateSignature.h"

#include <gtest/gtest.h>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::platform {
namespace {

TEST(UpdateSignatureTest, StrictBase64) {
  struct {
    const char* text;
    std::optional<std::string> expected;
  } cases[] = {
      {"", ""},    {"YQ==", "a"}, {"YWI=", "ab"},   {"YWJj", "abc"}, {"YWJj\n", {}}, {"YW Jj", {}},
      {"YQ=", {}}, {"Y===", {}},  {"YQ==YWJj", {}}, {"YW=j", {}},    {"YW-j", {}},
  };
  for (const auto& c : cases) {
    auto decoded = decodeBase64Strict(c.text);
    // Comparing has_value first, with an assertion that stops the test, keeps the dereference of
    // c.expected below valid.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value()) << c.text;
    if (decoded) {
      EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.expected) << c.text;
    }
  }
}

TEST(UpdateSignatureTest, Ed25519) {
  updater_test::SigningKey key, other;
  const std::string message = "archive bytes";
  const std::string signature = key.sign(message);
  auto bytes = [](std::string_view s) {
    return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  EXPECT_TRUE(verifyEd25519(key.publicKey(), signature, bytes(message)));
  EXPECT_FALSE(verifyEd25519(key.publicKey(), signature, bytes("archive bytez")));
  EXPECT_FALSE(verifyEd25519(other.publicKey(), signature, bytes(message)));
  EXPECT_FALSE(verifyEd25519(key.publicKey(), "", bytes(message)));
  // "AAAA" is well-formed base64 but decodes to 3 bytes, so the length check refuses it as a key.
  EXPECT_FALSE(verifyEd25519("AAAA", signature, bytes(message)));
  EXPECT_FALSE(verifyEd25519(key.publicKey(), key.publicKey(), bytes(message))) << "32 bytes is no signature";
}

}  // namespace
}  // namespace orvane::platform
