/*
 * Checks the base64 decoder on each runnable target, against fixed cases and against the scalar
 * path on random input. The decode helper sizes its buffer with maximal_binary_length_from_base64,
 * so the decoding tests exercise that bound as well, and a table pins its exact values. The encode
 * helper builds texts whose decoded bytes are known beforehand. Random input is seeded from the
 * loop counter, so the seed in a failure message is enough to repeat it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pkg/highway/target_override.h"
#include "pkg/simdutf/scalar.h"
#include "pkg/simdutf/simdutf.h"

namespace {

using plinket::highway::runnable_targets;
using plinket::highway::ScopedTargetForTest;

struct Decoded {
  simdutf::error_code error;
  size_t count;
  std::string bytes;  // what was written, on success
};

Decoded decode(const std::string& in, bool scalar = false) {
  std::string out(simdutf::maximal_binary_length_from_base64(in.data(), in.size()), '\0');
  const simdutf::result r = scalar ? simdutf::scalar::base64_to_binary(in.data(), in.size(), out.data())
                                   : simdutf::base64_to_binary(in.data(), in.size(), out.data());
  if (r.error == simdutf::SUCCESS) {
    // The buffer has exactly the promised size, so a larger count means that the bound is too low
    // or the count is wrong.
    EXPECT_LE(r.count, out.size()) << "bound below the decoded size for " << in;
    out.resize(r.count);
  } else {
    // Emptied so that two failed decodes compare equal in bytes whatever was written before the
    // error; the count still tells them apart.
    out.clear();
  }
  return {r.error, r.count, out};
}

std::string encode(const std::string& bytes, bool pad) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts keep a byte of 0x80 and up from being sign-extended where char is signed, which
    // would set the bits of its neighbours.
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left over gives two characters and two bytes give three, with the missing low bits
    // zero: "hi" becomes "aGk", or "aGk=" when padded.
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (rest == 2) v |= uint8_t(bytes[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    if (pad) out += rest == 2 ? "=" : "==";
  }
  return out;
}

struct Case {
  std::string input;
  simdutf::error_code error;
  std::string output;  // on success; else the error position or bytes written
  // Compared only when an error is expected; on success the length of output covers it.
  size_t count = 0;
};

TEST(SimdutfBase64, FollowsSimdutfRulesOnEveryTarget) {
  // The long cases put one bad byte behind 200 or 37 good characters, so the expected position
  // equals that number.
  const std::string long_text(200, 'Q');  // decodes to 150 x "A\x04\x10"
  const std::vector<Case> cases = {
      {"aGVsbG8=", simdutf::SUCCESS, "hello"},
      {"aGVsbG8", simdutf::SUCCESS, "hello"},
      {"aGVsbA==", simdutf::SUCCESS, "hell"},
      {"aGVsbA", simdutf::SUCCESS, "hell"},
      {" aG Vs\nbG8\t=\r\n", simdutf::SUCCESS, "hello"},
      {"aGVsbA= =", simdutf::SUCCESS, "hell"},
      {"", simdutf::SUCCESS, ""},
      {" \n", simdutf::SUCCESS, ""},
      // The loose last chunk ignores the bits it leaves over.
      {"aGk", simdutf::SUCCESS, "hi"},
      {"aGl", simdutf::SUCCESS, "hi"},
      {"aGV$bG8=", simdutf::INVALID_BASE64_CHARACTER, "", 3},
      {"aGVsbG8-", simdutf::INVALID_BASE64_CHARACTER, "", 7},
      {"aGVs\x80G8=", simdutf::INVALID_BASE64_CHARACTER, "", 4},
      {"aG=sbG8=", simdutf::INVALID_BASE64_CHARACTER, "", 2},
      {"aGVsbG8==", simdutf::INVALID_BASE64_CHARACTER, "", 7},
      {"aGVs=", simdutf::INVALID_BASE64_CHARACTER, "", 4},
      {"aGVsb===", simdutf::INVALID_BASE64_CHARACTER, "", 5},
      {"=", simdutf::INVALID_BASE64_CHARACTER, "", 0},
      {"aGVsb", simdutf::BASE64_INPUT_REMAINDER, "", 3},
      {long_text + "$", simdutf::INVALID_BASE64_CHARACTER, "", 200},
      {long_text.substr(0, 37) + "\x7f" + long_text, simdutf::INVALID_BASE64_CHARACTER, "", 37},
  };
  for (int64_t target : runnable_targets()) {
    ScopedTargetForTest forced(target);
    for (const Case& c : cases) {
      const Decoded got = decode(c.input);
      EXPECT_EQ(got.error, c.error) << hwy::TargetName(target) << " " << c.input;
      if (c.error == simdutf::SUCCESS) {
        EXPECT_EQ(got.bytes, c.output) << hwy::TargetName(target) << " " << c.input;
      } else {
        EXPECT_EQ(got.count, c.count) << hwy::TargetName(target) << " " << c.input;
      }
    }
  }
}

TEST(SimdutfBase64, MaximalLengthIsSimdutfsFormula) {
  // The bounds fit three bytes per four characters and n - 1 for n left over, after up to two '='
  // are dropped. "aG Vs" counts its space, so five characters give 3 + 0; "====" keeps two and
  // gives 1.
  const struct {
    const char* input;
    size_t bound;
  } cases[] = {{"", 0}, {"a", 0}, {"aG", 1}, {"aGV", 2}, {"aGVs", 3}, {"aGVsbG8=", 5},
               {"aGVsbA==", 4}, {"aGVsbG8", 5}, {"aG Vs", 3}, {"====", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(simdutf::maximal_binary_length_from_base64(c.input, strlen(c.input)), c.bound) << c.input;
  }
}

// Encoded random bytes, with and without padding, white space sprinkled in,
// and now and then a byte replaced: every target agrees with the scalar path,
// and the bound always holds.
TEST(SimdutfBase64, EveryTargetMatchesTheScalarPathOnRandomInput) {
  const std::vector<int64_t> targets = runnable_targets();
  for (uint32_t seed = 1; seed <= 300; seed++) {
    std::mt19937 rng(seed);
    std::string bytes(rng() % 300, '\0');
    for (char& b : bytes) b = char(rng());
    std::string text = encode(bytes, seed % 2 == 0);
    if (seed % 3 == 0) {
      // The insert position is below the size, so white space lands before the last character,
      // possibly between two '='.
      for (int i = 0; i < 5 && !text.empty(); i++) text.insert(rng() % text.size(), 1, " \n\r\t\f"[rng() % 5]);
    }
    // The new byte may be another alphabet character, so the text can still decode, only to other
    // bytes.
    if (seed % 5 == 0 && !text.empty()) text[rng() % text.size()] = char(rng());
    const Decoded want = decode(text, /*scalar=*/true);
    // Seeds that leave the encoded text alone must give back the source bytes. This ties the
    // scalar path to a known answer before the targets are compared with it.
    if (seed % 3 != 0 && seed % 5 != 0) {
      ASSERT_EQ(want.error, simdutf::SUCCESS) << "seed " << seed;
      ASSERT_EQ(want.bytes, bytes) << "seed " << seed;
    }
    for (int64_t target : targets) {
      ScopedTargetForTest forced(target);
      const Decoded got = decode(text);
      EXPECT_EQ(got.error, want.error) << "seed " << seed << " " << hwy::TargetName(target);
      EXPECT_EQ(got.count, want.count) << "seed " << seed << " " << hwy::TargetName(target);
      EXPECT_EQ(got.bytes, want.bytes) << "seed " << seed << " " << hwy::TargetName(target);
    }
  }
}

}  // namespace
