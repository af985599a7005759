/*
 * Writes JSON piece by piece into a fixed buffer, with `next` remembering which separator the
 * following piece needs. Names and values first call json_begin_value, then write themselves and
 * set `next`: a name asks for a colon, a finished value for a comma. So {"a":1,"b":null} needs no
 * separator from the caller. Running out of room gives WriteFailed, possibly after the separator
 * was written, so the text is not to be continued then.
 */
#include "engine/termio/json_writer.h"

#include <charconv>
#include <cstring>

#include "engine/base/byte_writer.h"
#include "engine/base/json_writer.h"
#include "engine/terminal/utf8_decoder.h"

namespace plinket::termio {

namespace {

Result<void> put(JsonWriter& writer, std::string_view bytes) {
  // `length` never passes the buffer's size, so the subtraction cannot wrap.
  if (writer.output.size() - writer.length < bytes.size()) return fail(Error::WriteFailed);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(writer.output.data() + writer.length, bytes.data(), bytes.size());
  writer.length += bytes.size();
  return {};
}

bool utf8_valid(std::span<const uint8_t> bytes) {
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
  for (uint8_t byte : bytes) {
    state = terminal::utf8_decode_step(state, codepoint, byte);
    if (state == terminal::kUtf8Reject) return false;
  }
  // Input that stops inside a sequence, such as a lone 0xC3, is not rejected by any step, only by
  // this check.
  return state == terminal::kUtf8Accept;
}

// Runs one of the shared writers over the room left in the buffer.
template <typename Write>
Result<void> put_through(JsonWriter& writer, Write write) {
  ByteWriter bytes = byte_writer_fixed(
      std::span(reinterpret_cast<uint8_t*>(writer.output.data()) + writer.length, writer.output.size() - writer.length));
  // `length` moves only on success, so whatever a failed writer left in the buffer does not count
  // as output.
  if (!write(bytes)) return fail(Error::WriteFailed);
  writer.length += bytes.end;
  return {};
}

Result<void> write_string(JsonWriter& writer, std::string_view text) {
  return put_through(writer, [&](ByteWriter& bytes) { return json_write_string(bytes, text); });
}

Result<void> write_decimal(JsonWriter& writer, uint8_t value) {
  // Three digits are enough for 255, and to_chars adds no terminator, so the view ends at `end`.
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
  if (Result<void> ok = write_string(writer, name); !ok) return ok;
  writer.next = JsonSeparator::colon;
  return {};
}

// Bytes that are not valid UTF-8 cannot be a JSON string, so they go out as an array of byte
// values. A reader must accept both forms.
Result<void> json_write_string_value(JsonWriter& writer, std::span<const uint8_t> bytes) {
  if (Result<void> ok = json_begin_value(writer); !ok) return ok;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Result<void> ok = utf8_valid(bytes)
                        ? write_string(writer, text)
                        : put_through(writer, [&](ByteWriter& out) { return json_write_byte_array(out, text); });
  if (!ok) return ok;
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

// Pairs with one json_begin_object. The closed object counts as a finished value, so a comma comes
// before whatever follows it, while the brace itself takes no separator.
Result<void> json_end_object(JsonWriter& writer) {
  --writer.nesting;
  if (Result<void> ok = put(writer, "}"); !ok) return ok;
  writer.next = JsonSeparator::comma;
  return {};
}

}  // namespace plinket::termio
