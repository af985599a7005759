// The engine's byte writer: a buffer in front of a drain. A write that fits
// is copied into the buffer; otherwise the drain takes the buffered bytes
// and the new ones, and a drain may fail (a full fixed buffer, a growing
// buffer out of memory, a file that refuses). Whatever was written before a
// failed write stays written. Configuration output and keybinding text are
// written through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket {

struct ByteWriter;

// Takes writer.buffer[0, end) and then `bytes` (both, or fails); afterwards
// the buffer may hold bytes again (a growing buffer keeps them all).
using ByteWriterDrain = Result<void> (*)(ByteWriter& writer, std::span<const uint8_t> bytes);

// Invariant: end <= capacity.
struct ByteWriter {
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t end = 0;
  ByteWriterDrain drain = nullptr;
  void* ctx = nullptr;
};

Result<void> byte_writer_write(ByteWriter& writer, std::span<const uint8_t> bytes);
Result<void> byte_writer_write_text(ByteWriter& writer, std::string_view text);
Result<void> byte_writer_write_byte(ByteWriter& writer, uint8_t byte);
// Decimal digits, a minus sign first for negative values, no leading zeros.
Result<void> byte_writer_write_decimal(ByteWriter& writer, int64_t value);
// Gives the buffered bytes to the drain.
Result<void> byte_writer_flush(ByteWriter& writer);

// Writes into the caller's buffer; a write that does not fit fails with
// NoSpaceLeft after copying what fits.
ByteWriter byte_writer_fixed(std::span<uint8_t> buffer);

// Keeps everything written in one block from an allocator, growing it by
// half again (at least 64 bytes) when full; OutOfMemory keeps what is there.
// Not movable: its writer refers back to it.
struct ByteWriterGrowing {
  Allocator allocator;
  ByteWriter writer;

  explicit ByteWriterGrowing(const Allocator& from);
  ByteWriterGrowing(const ByteWriterGrowing&) = delete;
  ByteWriterGrowing& operator=(const ByteWriterGrowing&) = delete;
};

inline std::string_view byte_writer_growing_text(const ByteWriterGrowing& growing) {
  return {reinterpret_cast<const char*>(growing.writer.buffer), growing.writer.end};
}
// Gives the block back; the writer is empty afterwards and can go on.
void byte_writer_growing_free(ByteWriterGrowing& growing);

}  // namespace plinket
