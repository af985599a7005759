#include "engine/termio/json_writer.h"

#include <charconv>
#include <cstring>

#include "engine/terminal/utf8_decoder.h"

namespace plinket::termio {

namespace {

Result<void> put(JsonWriter& writer, std::string_view bytes) {
  if (writer.output.size() - writer.length < bytes.size()) return fail(Error::WriteFailed);
  if (!bytes.empty()) std::memcpy(writer.output.data() + writer.length, bytes.data(), bytes.size());
  writer.length += bytes.size();
  return {};
}

Result<void> put(JsonWriter& writer, std::span<const uint8_t> bytes) {
  return put(writer, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool utf8_valid(std::span<const uint8_t> bytes) {
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
  for (uint8_t byte : bytes) {
    state = terminal::utf8_decode_step(state, codepoint, byte);
    if (state == terminal::kUtf8Reject) return false;
  }
  return state == terminal::kUtf8Accept;
}

bool needs_escape(uint8_t byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

Result<void> write_decimal(JsonWriter& writer, uint8_t value) {
  char digits[3];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return put(writer, std::string_view(digits, end));
}

}  // namespace

Result<void> json_begin_value(JsonWriter& writer) {
  switch (writer.next) {
    case JsonSeparator::beginning:
    case JsonSeparator::none:
      return {};
    case JsonSeparator::comma:
      return put(writer, ",");
    case JsonSeparator::colon:
      return put(writer, ":");
  }
  return {};
}

Result<void> json_begin_object(JsonWriter& writer) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  if (Result<void> ok = put(writer, "{"); !ok) return ok;
  ++writer.nesting;
  writer.next = JsonSeparator::none;
  return {};
}

Result<void> json_object_field(JsonWriter& writer, std::string_view name) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  if (Result<void> ok = json_write_string(writer, {bytes, name.size()}); !ok) return ok;
  writer.next = JsonSeparator::colon;
  return {};
}

Result<void> json_write_string_value(JsonWriter& writer, std::span<const uint8_t> bytes) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  if (utf8_valid(bytes)) {
    if (Result<void> ok = json_write_string(writer, bytes); !ok) return ok;
  } else {
    if (Result<void> ok = put(writer, "["); !ok) return ok;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) {
        if (Result<void> ok = put(writer, ","); !ok) return ok;
      }
      if (Result<void> ok = write_decimal(writer, bytes[i]); !ok) return ok;
    }
    if (Result<void> ok = put(writer, "]"); !ok) return ok;
  }
  writer.next = JsonSeparator::comma;
  return {};
}

Result<void> json_write_string_value(JsonWriter& writer, std::string_view text) {
  return json_write_string_value(writer, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Result<void> json_write_integer(JsonWriter& writer, uint8_t value) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  if (Result<void> ok = write_decimal(writer, value); !ok) return ok;
  writer.next = JsonSeparator::comma;
  return {};
}

Result<void> json_write_null(JsonWriter& writer) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  if (Result<void> ok = put(writer, "null"); !ok) return ok;
  writer.next = JsonSeparator::comma;
  return {};
}

Result<void> json_end_object(JsonWriter& writer) {
  --writer.nesting;
  if (Result<void> ok = put(writer, "}"); !ok) return ok;
  writer.next = JsonSeparator::comma;
  return {};
}

Result<void> json_write_string(JsonWriter& writer, std::span<const uint8_t> bytes) {
  if (Result<void> ok = put(writer, "\""); !ok) return ok;
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && !needs_escape(bytes[i])) continue;
    if (Result<void> ok = put(writer, bytes.subspan(start, i - start)); !ok) return ok;
    if (i == bytes.size()) break;
    if (Result<void> ok = json_write_special_escape(writer, bytes[i]); !ok) return ok;
    start = i + 1;
  }
  return put(writer, "\"");
}

Result<void> json_write_special_escape(JsonWriter& writer, uint8_t byte) {
  switch (byte) {
    case '"':
      return put(writer, "\\\"");
    case '\\':
      return put(writer, "\\\\");
    case 0x08:
      return put(writer, "\\b");
    case 0x0C:
      return put(writer, "\\f");
    case 0x0A:
      return put(writer, "\\n");
    case 0x0D:
      return put(writer, "\\r");
    case 0x09:
      return put(writer, "\\t");
    default:
      return json_write_unicode_escape(writer, byte);
  }
}

Result<void> json_write_unicode_escape(JsonWriter& writer, uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
  return put(writer, std::string_view(escape, sizeof escape));
}

}  // namespace plinket::termio
