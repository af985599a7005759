// Assembling a reply to a program: bytes, numbers and base64 go into a
// caller's buffer (spilling to the heap when an allocator is given), and the
// finished reply goes out through the terminal handler's write callback in
// one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

struct StreamTerminalHandler;

// Bytes into the caller's buffer; with an allocator the reply moves to the
// heap when the buffer is full and doubles from there. NoSpaceLeft when a
// fixed buffer is full, OutOfMemory when the heap cannot grow; a failed
// write leaves what was written before it.
struct ReplyWriter {
  uint8_t* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  const Allocator* allocator = nullptr;  // none: a fixed buffer
  bool on_heap = false;

  explicit ReplyWriter(std::span<uint8_t> buffer, const Allocator* spill = nullptr)
      : data(buffer.data()), capacity(buffer.size()), allocator(spill) {}
  ~ReplyWriter();
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;
};

Result<void> reply_write(ReplyWriter& writer, std::span<const uint8_t> bytes);
Result<void> reply_write(ReplyWriter& writer, std::string_view text);
Result<void> reply_write_decimal(ReplyWriter& writer, uint64_t value);
// Upper-case, padded with 0 to `min_digits`.
Result<void> reply_write_hex(ReplyWriter& writer, uint64_t value, int min_digits);
// Standard base64 with '=' padding.
Result<void> reply_write_base64(ReplyWriter& writer, std::span<const uint8_t> data);

// Terminates the reply with a NUL and sends it without the NUL; nothing is
// sent when the NUL does not fit.
void reply_send(StreamTerminalHandler& handler, ReplyWriter& writer);

}  // namespace plinket::terminal
