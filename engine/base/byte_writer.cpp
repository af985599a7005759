/*
 * Collects bytes in a buffer and hands over to the writer's drain function when they no longer
 * fit. The drain decides what a full buffer means: the fixed one fills up and fails, the growing
 * one gets a larger block. Both append at writer.end themselves, so callers see one continuous
 * output.
 */
#include "engine/base/byte_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace plinket {

Result<void> byte_writer_write(ByteWriter& writer, std::span<const uint8_t> bytes) {
  // Comparing with the room left cannot overflow, as end never passes capacity.
  if (bytes.size() <= writer.capacity - writer.end) {
    // An empty span or a growing writer's first buffer may be null, which memcpy must not be
    // given.
    if (!bytes.empty()) std::memcpy(writer.buffer + writer.end, bytes.data(), bytes.size());
    writer.end += bytes.size();
    return {};
  }
  return writer.drain(writer, bytes);
}

Result<void> byte_writer_write_text(ByteWriter& writer, std::string_view text) {
  return byte_writer_write(writer, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Result<void> byte_writer_write_byte(ByteWriter& writer, uint8_t byte) { return byte_writer_write(writer, {&byte, 1}); }

Result<void> byte_writer_write_decimal(ByteWriter& writer, int64_t value) {
  // The longest value, -9223372036854775808, has exactly 20 characters, so to_chars cannot run out
  // of room.
  char digits[20];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return byte_writer_write_text(writer, {digits, static_cast<size_t>(end - digits)});
}

Result<void> byte_writer_flush(ByteWriter& writer) { return writer.drain(writer, {}); }

namespace {

Result<void> fixed_drain(ByteWriter& writer, std::span<const uint8_t> bytes) {
  size_t room = writer.capacity - writer.end;
  // What fits is still written before the failure: with 2 bytes of room and 5 given, 2 are stored
  // and NoSpaceLeft follows.
  size_t taken = std::min(room, bytes.size());
  if (taken > 0) std::memcpy(writer.buffer + writer.end, bytes.data(), taken);
  writer.end += taken;
  if (taken < bytes.size()) return fail(Error::NoSpaceLeft);
  return {};
}

Result<void> growing_drain(ByteWriter& writer, std::span<const uint8_t> bytes) {
  auto& growing = *static_cast<ByteWriterGrowing*>(writer.ctx);
  size_t needed = writer.end + bytes.size();
  // A sum smaller than one of its parts has wrapped round.
  if (needed < writer.end) return fail(Error::OutOfMemory);
  if (needed > writer.capacity) {
    // Growth is by half, at least 64 bytes, or straight to what is needed: 0 goes to 64, 64 to
    // 128, 200 to 300.
    size_t capacity = std::max(needed, writer.capacity + std::max<size_t>(writer.capacity / 2, 64));
    void* grown = writer.buffer == nullptr ? growing.allocator.alloc(capacity, 1)
                                           : growing.allocator.realloc(writer.buffer, writer.capacity, 1, capacity);
    // The writer has not been changed yet, so the bytes written so far survive the failure.
    if (grown == nullptr) return fail(Error::OutOfMemory);
    writer.buffer = static_cast<uint8_t*>(grown);
    writer.capacity = capacity;
  }
  if (!bytes.empty()) std::memcpy(writer.buffer + writer.end, bytes.data(), bytes.size());
  writer.end = needed;
  return {};
}

}  // namespace

ByteWriter byte_writer_fixed(std::span<uint8_t> buffer) {
  return ByteWriter{.buffer = buffer.data(), .capacity = buffer.size(), .end = 0, .drain = fixed_drain, .ctx = nullptr};
}

// ctx holds this object's own address, which growing_drain casts back, so the writer depends on
// the object staying where it was built.
ByteWriterGrowing::ByteWriterGrowing(const Allocator& from)
    : allocator(from), writer{.buffer = nullptr, .capacity = 0, .end = 0, .drain = growing_drain, .ctx = this} {}

void byte_writer_growing_free(ByteWriterGrowing& growing) {
  growing.allocator.free(growing.writer.buffer, growing.writer.capacity, 1);
  // Cleared fields make a second free harmless, and a later write starts again with a new block.
  growing.writer.buffer = nullptr;
  growing.writer.capacity = 0;
  growing.writer.end = 0;
}

}  // namespace plinket
