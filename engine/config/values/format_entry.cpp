#include "engine/config/values/format_entry.h"

#include "engine/base/float_decimal.h"
#include "engine/config/values/format_duration.h"

namespace plinket::config {

namespace {

// The line reader trims blanks off a value (a carriage return too at the
// end of the line) and takes one pair of enclosing double quotes off it.
bool needs_quotes(std::string_view first_part, std::string_view last_part, size_t length) {
  if (length == 0) return false;
  const char first = first_part.front(), last = last_part.back();
  return first == ' ' || first == '\t' || last == ' ' || last == '\t' || last == '\r' ||
         (length >= 2 && first == '"' && last == '"');
}

}  // namespace

Result<void> format_entry_parts(std::string_view key, std::initializer_list<std::string_view> parts,
                                ByteWriter& writer) {
  std::string_view first, last;
  size_t length = 0;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (first.empty()) first = part;
    last = part;
    length += part.size();
  }
  const bool quoted = needs_quotes(first, last, length);
  if (auto r = byte_writer_write_text(writer, key); !r) return r;
  if (auto r = byte_writer_write_text(writer, quoted ? " = \"" : " = "); !r) return r;
  for (std::string_view part : parts) {
    if (auto r = byte_writer_write_text(writer, part); !r) return r;
  }
  if (quoted) {
    if (auto r = byte_writer_write_byte(writer, '"'); !r) return r;
  }
  return byte_writer_write_byte(writer, '\n');
}

Result<void> format_entry_string(std::string_view key, std::string_view value, ByteWriter& writer) {
  return format_entry_parts(key, {value}, writer);
}

Result<void> format_entry_empty(std::string_view key, ByteWriter& writer) {
  return format_entry_string(key, {}, writer);
}

Result<void> format_entry_bool(std::string_view key, bool value, ByteWriter& writer) {
  return format_entry_string(key, value ? "true" : "false", writer);
}

Result<void> format_entry_limit(std::string_view key, uint64_t value, ByteWriter& writer) {
  if (value == UINT64_MAX) return format_entry_string(key, "unlimited", writer);
  return format_entry_int(key, value, writer);
}

Result<void> format_entry_f32(std::string_view key, float value, ByteWriter& writer) {
  return format_entry_built<64>(key, writer, [&](ByteWriter& text) { return float_decimal_write(text, value); });
}

Result<void> format_entry_f64(std::string_view key, double value, ByteWriter& writer) {
  return format_entry_built<400>(key, writer, [&](ByteWriter& text) { return float_decimal_write(text, value); });
}

Result<void> format_entry_duration(std::string_view key, Duration value, ByteWriter& writer) {
  if (value.nanoseconds == 0) return format_entry_string(key, "0", writer);
  return format_entry_built<64>(key, writer, [&](ByteWriter& text) {
    format_duration(value, text);
    return Result<void>{};
  });
}

Result<void> color_format_hex(ByteWriter& writer, Rgb color) {
  constexpr char kHex[] = "0123456789abcdef";
  char text[7] = {'#'};
  uint8_t bytes[3] = {color.r, color.g, color.b};
  for (size_t i = 0; i < 3; ++i) {
    text[1 + 2 * i] = kHex[bytes[i] >> 4];
    text[2 + 2 * i] = kHex[bytes[i] & 15];
  }
  return byte_writer_write_text(writer, {text, 7});
}

Result<void> format_entry_color(std::string_view key, Rgb color, ByteWriter& writer) {
  return format_entry_built<128>(key, writer, [&](ByteWriter& text) { return color_format_hex(text, color); });
}

Result<void> format_comment_line(ByteWriter& writer, std::string_view text) {
  if (auto r = byte_writer_write_text(writer, "# "); !r) return r;
  if (auto r = byte_writer_write_text(writer, text); !r) return r;
  return byte_writer_write_byte(writer, '\n');
}

}  // namespace plinket::config
