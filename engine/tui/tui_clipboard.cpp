/*
 * Encodes text as base64 into a temporary buffer and sends it to the terminal as one OSC 52
 * sequence, followed by a flush.
 */
#include "engine/tui/tui_clipboard.h"

#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

// Needs room for four characters per started group of three bytes and adds no terminator. A short
// last group is padded: "hi" becomes "aGk=".
size_t base64_encode(std::string_view in, char* out) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t o = 0;
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    const uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out[o++] = kAlphabet[v >> shift & 0x3F];
  }
  const size_t rest = in.size() - i;
  if (rest > 0) {
    uint32_t v = uint32_t(uint8_t(in[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(in[i + 1])) << 8;
    out[o++] = kAlphabet[v >> 18 & 0x3F];
    out[o++] = kAlphabet[v >> 12 & 0x3F];
    out[o++] = rest == 2 ? kAlphabet[v >> 6 & 0x3F] : '=';
    out[o++] = '=';
  }
  return o;
}

}  // namespace

Result<void> tui_copy_to_clipboard(ByteWriter& writer, std::string_view text, const Allocator& allocator) {
  // Up to this size the rounding up and the multiplication below cannot wrap around, so the buffer
  // is never smaller than the encoder needs.
  if (text.size() > (SIZE_MAX - 2) / 4 * 3) return fail(Error::OutOfMemory);
  const size_t capacity = (text.size() + 2) / 3 * 4;
  char* encoded = capacity == 0 ? nullptr : static_cast<char*>(allocator.alloc(capacity, 1));
  if (capacity > 0 && encoded == nullptr) return fail(Error::OutOfMemory);
  const size_t length = base64_encode(text, encoded);
  Result<void> result = tui_write(writer, "\x1b]52;c;");
  if (result) result = tui_write(writer, {encoded, length});
  if (result) result = tui_write(writer, kSt);
  if (result) result = byte_writer_flush(writer);
  // Reached after a failed write as well, so the buffer is released either way.
  allocator.free(encoded, capacity, 1);
  return result;
}

}  // namespace plinket::tui
