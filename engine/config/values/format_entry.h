// The "key = value" lines of configuration output, written through the
// engine's byte writer, and the value texts they are made of. Every text
// is what the key's parser reads back.
#pragma once

#include <charconv>
#include <concepts>
#include <initializer_list>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/config/values/duration.h"

namespace plinket::config {

// The key, " = ", the value and a line feed. A value that the line reader
// would change (blanks at either end, or double quotes around it) is
// written between double quotes, which the reader takes off again. A line
// feed cannot be written: the value must not hold one.
Result<void> format_entry_string(std::string_view key, std::string_view value, ByteWriter& writer);

// The same line for a value made of `parts` one after another.
Result<void> format_entry_parts(std::string_view key, std::initializer_list<std::string_view> parts,
                                ByteWriter& writer);

// The line of a key whose value is empty.
Result<void> format_entry_empty(std::string_view key, ByteWriter& writer);

// "true" or "false".
Result<void> format_entry_bool(std::string_view key, bool value, ByteWriter& writer);

// Decimal, "-" for negatives.
template <std::integral T>
Result<void> format_entry_int(std::string_view key, T value, ByteWriter& writer) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return format_entry_string(key, {digits, static_cast<size_t>(end - digits)}, writer);
}

// "unlimited" for the all-ones value.
Result<void> format_entry_limit(std::string_view key, uint64_t value, ByteWriter& writer);

// The shortest digits of the float's own width.
Result<void> format_entry_f32(std::string_view key, float value, ByteWriter& writer);
Result<void> format_entry_f64(std::string_view key, double value, ByteWriter& writer);

// The duration's units; zero, whose unit text would be empty and read back
// as the key's default, as "0".
Result<void> format_entry_duration(std::string_view key, Duration value, ByteWriter& writer);

// "#" and two lowercase hexadecimal digits per byte.
Result<void> color_format_hex(ByteWriter& writer, Rgb color);
Result<void> format_entry_color(std::string_view key, Rgb color, ByteWriter& writer);

// "# ", the text and a line feed.
Result<void> format_comment_line(ByteWriter& writer, std::string_view text);

// The value text assembled in a fixed scratch of `Size` bytes first, so that
// a value too long fails (OutOfMemory) before its line is begun.
template <size_t Size, typename Build>
Result<void> format_entry_built(std::string_view key, ByteWriter& writer, Build build) {
  uint8_t scratch[Size];
  ByteWriter value = byte_writer_fixed(scratch);
  if (!build(value)) return fail(Error::OutOfMemory);
  return format_entry_string(key, {reinterpret_cast<const char*>(scratch), value.end}, writer);
}

}  // namespace plinket::config
