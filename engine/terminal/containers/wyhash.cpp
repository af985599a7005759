#include "engine/terminal/containers/wyhash.h"

namespace plinket::terminal {

namespace {

constexpr uint64_t s0 = kWyhashSecret[0];
constexpr uint64_t s1 = kWyhashSecret[1];
constexpr uint64_t s2 = kWyhashSecret[2];
constexpr uint64_t s3 = kWyhashSecret[3];

uint64_t read8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint64_t read4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void round48(uint64_t state[3], const uint8_t* p) {
  state[0] = wyhash_mix(read8(p) ^ s1, read8(p + 8) ^ state[0]);
  state[1] = wyhash_mix(read8(p + 16) ^ s2, read8(p + 24) ^ state[1]);
  state[2] = wyhash_mix(read8(p + 32) ^ s3, read8(p + 40) ^ state[2]);
}

// The remaining `left` bytes at p; for totals above 16 the 16 bytes before
// p + left must be readable (they may belong to an earlier block).
uint64_t finish(uint64_t seed, const uint8_t* p, size_t left, size_t total) {
  uint64_t a = 0;
  uint64_t b = 0;
  if (total <= 16) {
    if (total >= 4) {
      size_t step = (total >> 3) << 2;
      a = (read4(p) << 32) | read4(p + step);
      b = (read4(p + total - 4) << 32) | read4(p + total - 4 - step);
    } else if (total > 0) {
      a = (static_cast<uint64_t>(p[0]) << 16) | (static_cast<uint64_t>(p[total >> 1]) << 8) |
          p[total - 1];
    }
  } else {
    while (left > 16) {
      seed = wyhash_mix(read8(p) ^ s1, read8(p + 8) ^ seed);
      p += 16;
      left -= 16;
    }
    a = read8(p + left - 16);
    b = read8(p + left - 8);
  }
  a ^= s1;
  b ^= seed;
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  a = static_cast<uint64_t>(product);
  b = static_cast<uint64_t>(product >> 64);
  return wyhash_mix(a ^ s0 ^ total, b ^ s1);
}

}  // namespace

uint64_t wyhash(const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t state[3] = {kWyhashSeededState, kWyhashSeededState, kWyhashSeededState};
  size_t left = length;
  if (left > 48) {
    do {
      round48(state, p);
      p += 48;
      left -= 48;
    } while (left > 48);
    state[0] ^= state[1] ^ state[2];
  }
  return finish(state[0], p, left, length);
}

void wyhash_update(Wyhash& hasher, const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (length > 0) {
    // A full block is consumed only once more input follows it: the last
    // block of the input belongs to the final step.
    if (hasher.buffered == 48) {
      round48(hasher.state, hasher.buffer);
      hasher.consumed_block = true;
      hasher.buffered = 0;
    }
    size_t take = 48 - hasher.buffered;
    if (take > length) take = length;
    std::memcpy(hasher.buffer + hasher.buffered, p, take);
    hasher.buffered += take;
    hasher.total += take;
    p += take;
    length -= take;
  }
}

uint64_t wyhash_final(const Wyhash& hasher) {
  if (!hasher.consumed_block) {
    return finish(hasher.state[0], hasher.buffer, hasher.buffered, hasher.total);
  }
  uint64_t seed = hasher.state[0] ^ hasher.state[1] ^ hasher.state[2];
  if (hasher.buffered >= 16) return finish(seed, hasher.buffer, hasher.buffered, hasher.total);
  // The final read reaches back into the previous block, whose last 16
  // bytes are still in the buffer behind the short tail.
  uint8_t joined[32];
  std::memcpy(joined, hasher.buffer + 32, 16);
  std::memcpy(joined + 16, hasher.buffer, hasher.buffered);
  return finish(seed, joined + 16, hasher.buffered, hasher.total);
}

}  // namespace plinket::terminal
