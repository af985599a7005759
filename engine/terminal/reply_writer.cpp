/*
 * Builds a reply byte by byte in a ReplyWriter and hands it to the terminal handler. Numbers and
 * base64 are turned into text in small stack arrays, and everything passes through the span
 * overload of reply_write, which gets its room from reply_reserve.
 */
#include "engine/terminal/reply_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

// Only a block the writer allocated is freed; the caller's buffer is left alone. `capacity` must
// stay the exact size of that block.
ReplyWriter::~ReplyWriter() {
  if (on_heap) allocator->free(data, capacity, 1);
}

namespace {

// Takes the larger of double the capacity and the exact need: with 10 of 16 bytes used, 40 more
// give max(32, 50) = 50.
Result<void> reply_reserve(ReplyWriter& writer, size_t extra) {
  // Length never exceeds capacity, so the subtraction cannot wrap.
  if (writer.capacity - writer.length >= extra) return {};
  if (writer.allocator == nullptr) return fail(Error::NoSpaceLeft);
  size_t wanted = std::max(writer.capacity * 2, writer.length + extra);
  auto* grown = static_cast<uint8_t*>(writer.allocator->alloc(wanted, 1));
  if (grown == nullptr) return fail(Error::OutOfMemory);
  if (writer.length > 0) std::memcpy(grown, writer.data, writer.length);
  // Freed only after the copy, and a failed allocation returns earlier, so the old bytes survive
  // either way.
  if (writer.on_heap) writer.allocator->free(writer.data, writer.capacity, 1);
  writer.data = grown;
  writer.capacity = wanted;
  writer.on_heap = true;
  return {};
}

}  // namespace

Result<void> reply_write(ReplyWriter& writer, std::span<const uint8_t> bytes) {
  if (Result<void> room = reply_reserve(writer, bytes.size()); !room) return room;
  if (!bytes.empty()) std::memcpy(writer.data + writer.length, bytes.data(), bytes.size());
  writer.length += bytes.size();
  return {};
}

Result<void> reply_write(ReplyWriter& writer, std::string_view text) {
  return reply_write(writer, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<void> reply_write_decimal(ReplyWriter& writer, uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion always fits.
  std::array<char, 20> digits;
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return reply_write(writer, std::string_view(digits.data(), end));
}

// Digits are filled in from the right end, lowest first; 0x1F with four digits gives 001F. Zero
// still yields one digit.
Result<void> reply_write_hex(ReplyWriter& writer, uint64_t value, int min_digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 16> digits;
  int count = 0;
  do {
    digits[digits.size() - 1 - count++] = kHex[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int pad = count; pad < min_digits; ++pad) {
    if (Result<void> zero = reply_write(writer, "0"); !zero) return zero;
  }
  return reply_write(writer, std::string_view(digits.data() + digits.size() - count, count));
}

Result<void> reply_write_base64(ReplyWriter& writer, std::span<const uint8_t> data) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // A multiple of four, so whole groups fill it exactly and the flush test below cannot be skipped
  // over. A single byte 0x4D becomes TQ==.
  std::array<char, 1024> out;
  size_t used = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t group = uint32_t(data[i]) << 16;
    if (n > 1) group |= uint32_t(data[i + 1]) << 8;
    if (n > 2) group |= data[i + 2];
    out[used++] = kAlphabet[(group >> 18) & 63];
    out[used++] = kAlphabet[(group >> 12) & 63];
    out[used++] = n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out[used++] = n > 2 ? kAlphabet[group & 63] : '=';
    if (used == out.size()) {
      if (Result<void> ok = reply_write(writer, std::string_view(out.data(), used)); !ok) return ok;
      used = 0;
    }
  }
  return reply_write(writer, std::string_view(out.data(), used));
}

void reply_send(StreamTerminalHandler& handler, ReplyWriter& writer) {
  static constexpr uint8_t kNul = 0;
  if (!reply_write(writer, std::span(&kNul, 1))) return;
  // `data` is read after the NUL is written, since that write may have moved the reply to the
  // heap.
  stream_terminal_write(handler, std::span<const uint8_t>(writer.data, writer.length - 1));
}

}  // namespace plinket::terminal
