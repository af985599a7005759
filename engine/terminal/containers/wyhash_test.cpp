/*
 * Checks that the one-pass hash, the 4-byte key shortcut and the streaming form agree with one
 * another, and pins the seeded state so that a changed constant shows up.
 */
#include "engine/terminal/containers/wyhash.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace plinket::terminal {
namespace wyhash_test {

TEST(Wyhash, SeededStateIsFixed) { EXPECT_EQ(kWyhashSeededState, 0x1FF5C2923A788D2Cull); }

TEST(Wyhash, KeyFastPathMatchesGeneralHash) {
  for (uint32_t key : {0u, 1u, 1792u, 0x12345678u, 0xFFFFFFFFu}) {
    EXPECT_EQ(wyhash_u32(key), wyhash(&key, 4)) << key;
  }
}

// Pieces of any size hash as their concatenation, across the 16- and
// 48-byte boundaries where the algorithm changes paths.
TEST(Wyhash, StreamingMatchesOnePass) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(300);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (size_t length = 0; length <= bytes.size(); ++length) {
    uint64_t expected = wyhash(bytes.data(), length);
    for (int trial = 0; trial < 4; ++trial) {
      Wyhash hasher;
      size_t at = 0;
      while (at < length) {
        // A piece may be 0 bytes, which must change nothing, or up to 59, enough to span a whole
        // block in one call.
        size_t piece = std::min<size_t>(length - at, random() % 60);
        wyhash_update(hasher, bytes.data() + at, piece);
        at += piece;
      }
      ASSERT_EQ(wyhash_final(hasher), expected) << "length " << length;
    }
  }
}

TEST(Wyhash, LengthAndContentBothMatter) {
  uint8_t zeros[64] = {};
  EXPECT_NE(wyhash(zeros, 3), wyhash(zeros, 4));
  EXPECT_NE(wyhash(zeros, 17), wyhash(zeros, 49));
  uint8_t one[64] = {};
  // Byte 40 lies in the first 48-byte block and reaches the result only through the round state;
  // the final step reads bytes 48 to 63.
  one[40] = 1;
  EXPECT_NE(wyhash(zeros, 64), wyhash(one, 64));
}

}  // namespace wyhash_test
}  // namespace plinket::terminal
