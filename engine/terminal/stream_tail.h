// The raw bytes of the sequence a stream's input ended in the middle of, for
// an owner that wants to replay or show them. The stream only keeps them; it
// never feeds them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/allocator.h"

namespace plinket::terminal {

// Invariants: `len` <= `capacity` <= SIZE_MAX, `len` <= `limit`; `bytes` is
// owned (from `allocator`) when `capacity` is not 0. While `overflowed` is
// set the unfinished sequence was too long and appends are dropped until a
// new sequence starts.
struct StreamTail {
  Allocator allocator = c_allocator();
  uint64_t limit = 0;
  uint8_t* bytes = nullptr;
  size_t len = 0;
  size_t capacity = 0;
  bool overflowed = false;
};

// Records the unfinished end of `input` after a stream call: from the last
// ESC when the parser is inside a sequence, from the last lead byte when a
// UTF-8 sequence is open, nothing when the stream is in ground.
void stream_keep_tail(StreamTail& tail, bool in_ground, bool utf8_open,
                      std::span<const uint8_t> input);

inline std::span<const uint8_t> stream_tail_bytes(const StreamTail& tail) {
  return {tail.bytes, tail.len};
}

void stream_tail_deinit(StreamTail& tail);

}  // namespace plinket::terminal
