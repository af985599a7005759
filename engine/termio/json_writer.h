// A compact JSON writer into a fixed buffer, for the short texts the engine
// hands its host: no whitespace, null members written out, bytes from 0x7F
// up unescaped, and bytes that are not UTF-8 written as an array of numbers.
// A write that does not fit fails with WriteFailed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::termio {

enum class JsonSeparator : uint8_t { beginning, none, comma, colon };

struct JsonWriter {
  std::span<char> output;
  size_t length = 0;
  uint32_t nesting = 0;
  JsonSeparator next = JsonSeparator::beginning;

  std::string_view text() const { return {output.data(), length}; }
};

Result<void> json_begin_value(JsonWriter& writer);
Result<void> json_begin_object(JsonWriter& writer);
Result<void> json_object_field(JsonWriter& writer, std::string_view name);
Result<void> json_write_string_value(JsonWriter& writer, std::span<const uint8_t> bytes);
Result<void> json_write_string_value(JsonWriter& writer, std::string_view text);
Result<void> json_write_integer(JsonWriter& writer, uint8_t value);
Result<void> json_write_null(JsonWriter& writer);
Result<void> json_end_object(JsonWriter& writer);

}  // namespace plinket::termio
