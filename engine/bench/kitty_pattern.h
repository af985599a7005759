// Pixels for the kitty images of the snapshot benchmark: RGBA patterns from
// a Xoshiro256++ generator seeded with the image's index, so that image i
// has the same bytes in every run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace plinket::bench {

enum class KittyPattern : uint8_t { flat = 0, gradient = 1, textured = 2, noise = 3 };

// Xoshiro256++, its state the first four outputs of SplitMix64 from `seed`.
struct Xoshiro256 {
  std::array<uint64_t, 4> s{};
};
Xoshiro256 xoshiro256_seeded(uint64_t seed);
uint64_t xoshiro256_next(Xoshiro256& rng);

// Fills `pixels` (width * height * 4 bytes, rows top to bottom).
void kitty_pattern_fill(std::span<uint8_t> pixels, uint32_t width, uint32_t height, KittyPattern pattern,
                        uint64_t seed);

// Standard alphabet with "=" padding; `out` holds 4 * ceil(n / 3) bytes.
void bench_base64_encode(std::span<const uint8_t> in, std::span<char> out);

}  // namespace plinket::bench
