/*
 * Keeps the raw bytes of a sequence that a stream's input left unfinished. `stream_keep_tail`
 * empties the tail in ground, restarts it where the input holds a start, and otherwise appends,
 * which joins a sequence spread over several calls. Passing `limit` or failing to allocate drops
 * what was kept and blocks appends until a restart or ground. The buffer survives all of this for
 * reuse, until `stream_tail_deinit`.
 */
#include "engine/terminal/stream_tail.h"

#include <cstring>
#include <optional>

namespace plinket::terminal {

namespace {

void overflow(StreamTail& tail) {
  tail.len = 0;
  tail.overflowed = true;
}

bool reserve(StreamTail& tail, size_t needed) {
  if (needed <= tail.capacity) return true;
  size_t half = needed / 2;
  // Grows by half plus 128, so needing 100 gives 278; a sum that would wrap is held at `SIZE_MAX`.
  size_t capacity = needed > SIZE_MAX - half - 128 ? SIZE_MAX : needed + half + 128;
  void* grown = tail.bytes == nullptr
                    ? tail.allocator.alloc(capacity, 1)
                    : tail.allocator.realloc(tail.bytes, tail.capacity, 1, capacity);
  if (grown == nullptr) return false;
  tail.bytes = static_cast<uint8_t*>(grown);
  tail.capacity = capacity;
  return true;
}

void append(StreamTail& tail, std::span<const uint8_t> bytes) {
  if (tail.overflowed) return;
  // Subtracting cannot wrap, as `len` never exceeds `limit`; adding first could.
  if (bytes.size() > tail.limit - tail.len || !reserve(tail, tail.len + bytes.size())) {
    return overflow(tail);
  }
  // An empty span may have a null pointer, which `memcpy` must not be given even for 0 bytes.
  if (!bytes.empty()) std::memcpy(tail.bytes + tail.len, bytes.data(), bytes.size());
  tail.len += bytes.size();
}

// A new sequence: what was kept belongs to a finished one.
void restart(StreamTail& tail, std::span<const uint8_t> bytes) {
  tail.len = 0;
  tail.overflowed = false;
  append(tail, bytes);
}

std::optional<size_t> last_esc(std::span<const uint8_t> input) {
  for (size_t i = input.size(); i > 0; --i) {
    if (input[i - 1] == 0x1B) return i - 1;
  }
  return std::nullopt;
}

std::optional<size_t> last_lead_in_final_three(std::span<const uint8_t> input) {
  // An unfinished UTF-8 sequence has at most three bytes, so its lead cannot lie further back.
  size_t stop = input.size() > 3 ? input.size() - 3 : 0;
  for (size_t i = input.size(); i > stop; --i) {
    if (input[i - 1] >= 0xC0) return i - 1;
  }
  return std::nullopt;
}

}  // namespace

void stream_keep_tail(StreamTail& tail, bool in_ground, bool utf8_open,
                      std::span<const uint8_t> input) {
  if (in_ground && !utf8_open) {
    tail.len = 0;
    tail.overflowed = false;
    return;
  }
  std::optional<size_t> start = in_ground ? last_lead_in_final_three(input) : last_esc(input);
  if (start) return restart(tail, input.subspan(*start));
  append(tail, input);
}

void stream_tail_deinit(StreamTail& tail) {
  if (tail.capacity != 0) tail.allocator.free(tail.bytes, tail.capacity, 1);
  // Allocator and limit are carried over, so the tail can be used again and a second call frees
  // nothing.
  tail = StreamTail{.allocator = tail.allocator, .limit = tail.limit};
}

}  // namespace plinket::terminal
