/*
 * Builds repeatable RGBA test images and encodes bytes as base64. A fill seeds its own generator,
 * draws the base colour first and, for the textured and noise patterns, goes on drawing pixel by
 * pixel from the same stream. Adding, dropping or moving a draw therefore changes the images made
 * from a given seed.
 */
#include "engine/bench/kitty_pattern.h"

#include <algorithm>

namespace plinket::bench {

namespace {

// k must be 1 to 63, because at 0 the right shift would be by 64, which is undefined.
uint64_t rotl(uint64_t x, int k) { return x << k | x >> (64 - k); }

uint64_t splitmix64_next(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A value in 0..16 by Lemire's multiply-shift on 16 bits.
uint32_t noise_0_to_16(Xoshiro256& rng) {
  // The upper 16 bits of the product are the result: a draw of 65535 gives 1114095, hence 16. Only
  // a draw of 0 has a zero low half and is repeated, which leaves 65535 = 17 * 3855 draws, exactly
  // 3855 for each result.
  uint32_t m = 17 * uint32_t(xoshiro256_next(rng) & 0xFFFF);
  while ((m & 0xFFFF) == 0) m = 17 * uint32_t(xoshiro256_next(rng) & 0xFFFF);
  return m >> 16;
}

struct Base {
  uint8_t r, g, b;
};

// The gradient's three channels at (x, y), before the alpha.
std::array<uint8_t, 3> gradient_at(const Base& base, uint64_t x, uint64_t y, uint64_t width,
                                   uint64_t height) {
  // The sums wrap in the cast to a byte: base.r 200 at x 128 of width 256 gives 200 + 127 = 327,
  // stored as 71.
  return {uint8_t(base.r + 255 * x / width), uint8_t(base.g + 255 * y / height),
          uint8_t(base.b + 255 * (x + y) / (width + height))};
}

}  // namespace

Xoshiro256 xoshiro256_seeded(uint64_t seed) {
  Xoshiro256 rng;
  for (uint64_t& word : rng.s) word = splitmix64_next(seed);
  return rng;
}

uint64_t xoshiro256_next(Xoshiro256& rng) {
  auto& s = rng.s;
  const uint64_t result = rotl(s[0] + s[3], 23) + s[0];
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

void kitty_pattern_fill(std::span<uint8_t> pixels, uint32_t width, uint32_t height, KittyPattern pattern,
                        uint64_t seed) {
  Xoshiro256 rng = xoshiro256_seeded(seed);
  Base base{};
  base.r = uint8_t(xoshiro256_next(rng));
  base.g = uint8_t(xoshiro256_next(rng));
  base.b = uint8_t(xoshiro256_next(rng));
  size_t i = 0;
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x, i += 4) {
      uint8_t* p = pixels.data() + i;
      switch (pattern) {
        case KittyPattern::flat:
          p[0] = base.r, p[1] = base.g, p[2] = base.b, p[3] = 255;
          break;
        case KittyPattern::gradient: {
          const auto g = gradient_at(base, x, y, width, height);
          p[0] = g[0], p[1] = g[1], p[2] = g[2], p[3] = 255;
          break;
        }
        case KittyPattern::textured: {
          const auto g = gradient_at(base, x, y, width, height);
          p[3] = 255;
          for (int c = 0; c < 3; ++c) {
            // Moves the channel by -8 to 8. The clamp keeps a channel of 3 with noise 0 at 0,
            // where a bare cast would wrap it to 251.
            const int value = int(noise_0_to_16(rng)) + int(g[c]) - 8;
            p[c] = uint8_t(std::clamp(value, 0, 255));
          }
          break;
        }
        case KittyPattern::noise: {
          const uint64_t draw = xoshiro256_next(rng);
          for (int c = 0; c < 4; ++c) p[c] = uint8_t(draw >> (8 * c));
          break;
        }
      }
    }
  }
}

void bench_base64_encode(std::span<const uint8_t> in, std::span<char> out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t o = 0;
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
    out[o++] = kAlphabet[v >> 18];
    out[o++] = kAlphabet[v >> 12 & 63];
    out[o++] = kAlphabet[v >> 6 & 63];
    out[o++] = kAlphabet[v & 63];
  }
  if (const size_t left = in.size() - i; left > 0) {
    // One byte left over gives two characters and "==", two give three and "=": a lone "M" becomes
    // "TQ==".
    const uint32_t v = uint32_t(in[i]) << 16 | (left == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    out[o++] = kAlphabet[v >> 18];
    out[o++] = kAlphabet[v >> 12 & 63];
    out[o++] = left == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out[o++] = '=';
  }
}

}  // namespace plinket::bench
