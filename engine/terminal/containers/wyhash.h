// Wyhash, final version 4, seed 0, with the multipliers of the algorithm's
// first published form. Slot positions inside stored page blocks depend on
// these hashes, so neither the constants nor the algorithm may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plinket::terminal {

inline constexpr uint64_t kWyhashSecret[4] = {
    0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull, 0x8EBC6AF09C88C6E3ull, 0x589965CC75374CC3ull};

inline constexpr uint64_t wyhash_mix(uint64_t a, uint64_t b) {
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// The state after seeding with 0: every hash starts here.
inline constexpr uint64_t kWyhashSeededState = wyhash_mix(kWyhashSecret[0], kWyhashSecret[1]);

uint64_t wyhash(const void* data, size_t length);

// wyhash() of the key's 4 little-endian bytes, without the general length
// dispatch: the key hash of the in-page maps.
inline uint64_t wyhash_u32(uint32_t key) {
  uint64_t word = (static_cast<uint64_t>(key) << 32) | key;
  __uint128_t product = static_cast<__uint128_t>(word ^ kWyhashSecret[1]) * (word ^ kWyhashSeededState);
  uint64_t a = static_cast<uint64_t>(product);
  uint64_t b = static_cast<uint64_t>(product >> 64);
  return wyhash_mix(a ^ kWyhashSecret[0] ^ 4, b ^ kWyhashSecret[1]);
}

// Streaming form: feeding pieces gives the hash of their concatenation.
struct Wyhash {
  uint64_t state[3] = {kWyhashSeededState, kWyhashSeededState, kWyhashSeededState};
  uint8_t buffer[48] = {};
  size_t buffered = 0;
  size_t total = 0;
  bool consumed_block = false;
};

void wyhash_update(Wyhash& hasher, const void* data, size_t length);
uint64_t wyhash_final(const Wyhash& hasher);

}  // namespace plinket::terminal
