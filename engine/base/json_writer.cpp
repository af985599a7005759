/*
 * Writes JSON strings and byte arrays piece by piece to a byte writer. Any failed write is
 * returned at once, which leaves the output already written cut off in the middle of a value.
 */
#include "engine/base/json_writer.h"

#include <charconv>

namespace plinket {

namespace {

// An empty result means there is no two-character form, not that the byte may pass as it is; the
// caller still has to check for control bytes.
std::string_view short_escape(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return {};
  }
}

}  // namespace

Result<void> json_write_string(ByteWriter& writer, std::string_view text) {
  if (auto r = byte_writer_write_byte(writer, '"'); !r) return r;
  // Start of the run not yet written. Runs of ordinary bytes go out in one write: for a"b the
  // pieces are a, then \", then b.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 would be negative and fall
    // below 0x20.
    auto byte = static_cast<unsigned char>(text[i]);
    std::string_view escape = short_escape(text[i]);
    if (escape.empty() && byte >= 0x20) continue;
    if (auto r = byte_writer_write_text(writer, text.substr(plain, i - plain)); !r) return r;
    plain = i + 1;
    if (!escape.empty()) {
      if (auto r = byte_writer_write_text(writer, escape); !r) return r;
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
    if (auto r = byte_writer_write_text(writer, {unicode, sizeof unicode}); !r) return r;
  }
  if (auto r = byte_writer_write_text(writer, text.substr(plain)); !r) return r;
  return byte_writer_write_byte(writer, '"');
}

Result<void> json_write_byte_array(ByteWriter& writer, std::string_view bytes) {
  if (auto r = byte_writer_write_byte(writer, '['); !r) return r;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      if (auto r = byte_writer_write_byte(writer, ','); !r) return r;
    }
    // Three digits hold the largest value, 255, so the conversion cannot run out of room. The cast
    // to unsigned char keeps 0xff from being printed as -1.
    char digits[3];
    char* end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned char>(bytes[i])).ptr;
    if (auto r = byte_writer_write_text(writer, std::string_view(digits, end)); !r) return r;
  }
  return byte_writer_write_byte(writer, ']');
}

}  // namespace plinket
