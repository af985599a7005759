/*
 * Turns an action back into its keybind text, and arbitrary bytes into printable escaped text.
 * action_format writes the kind's name and, for kinds that take a parameter, a colon and the
 * parameter in the form its type calls for. action_format_to_slice runs it over a growing buffer
 * and copies the result into memory the caller owns. Output goes straight to the ByteWriter and
 * the first failed write ends the call, so a failure can leave earlier pieces written.
 */
#include "engine/input/action_format.h"

#include <charconv>
#include <cstring>

#include "engine/base/float_decimal.h"
#include "engine/input/utf8_sequence.h"

namespace plinket::input {
namespace {

template <typename T>
Result<void> write_integer(ByteWriter& writer, T value) {
  // The longest values, 18446744073709551615 and -9223372036854775808, take 20 characters, so
  // to_chars has room for every type used here and ec needs no check.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return byte_writer_write_text(writer, {digits, static_cast<size_t>(end - digits)});
}

// `value` indexes the table directly, so it must be below N; the parser produces such values as
// positions in the same tables.
template <size_t N>
Result<void> write_name(ByteWriter& writer, const std::string_view (&names)[N], uint8_t value) {
  return byte_writer_write_text(writer, names[value]);
}

Result<void> write_parameter(const BindingAction& action, ByteWriter& writer) {
  switch (action_parameter(action.kind)) {
    case ActionParameter::text: return byte_writer_write_text(writer, action.text);
    case ActionParameter::f32: return float_decimal_write(writer, action.f32);
    case ActionParameter::u64: return write_integer(writer, action.u64);
    case ActionParameter::i64: return write_integer(writer, action.i64);
    case ActionParameter::i16: return write_integer(writer, action.i16);
    case ActionParameter::write_file:
      // The format is written even when the input left it out: write_screen_file:open comes back
      // as write_screen_file:open,plain.
      if (auto r = write_name(writer, kWriteFileActionNames, static_cast<uint8_t>(action.write_file.action)); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ','); !r) return r;
      return write_name(writer, kWriteFileFormatNames, static_cast<uint8_t>(action.write_file.emit));
    case ActionParameter::resize_split:
      if (auto r = write_name(writer, kResizeDirectionNames, static_cast<uint8_t>(action.resize_split.direction)); !r) {
        return r;
      }
      if (auto r = byte_writer_write_byte(writer, ','); !r) return r;
      return write_integer(writer, action.resize_split.amount);
    case ActionParameter::none:
    case ActionParameter::cursor_key: return {};
    // The remaining parameter types are enumerations, stored as an index into their own name
    // table.
    default: return byte_writer_write_text(writer, action_enumeration_names(action_parameter(action.kind))[action.enumeration]);
  }
}

}  // namespace

Result<void> action_format(const BindingAction& action, ByteWriter& writer) {
  ActionParameter parameter = action_parameter(action.kind);
  // Checked before the first write, so a rejected action leaves the writer untouched.
  if (parameter == ActionParameter::cursor_key) return fail(Error::InvalidAction);
  if (auto r = byte_writer_write_text(writer, action_name(action.kind)); !r) return r;
  // Stopping before the colon matters: action_parse rejects "reset:" even though nothing follows
  // the colon.
  if (parameter == ActionParameter::none) return {};
  if (auto r = byte_writer_write_byte(writer, ':'); !r) return r;
  return write_parameter(action, writer);
}

namespace {

Result<void> write_hex_escape(ByteWriter& writer, uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  // High nibble first, so 0x7f ends in "7f". The array has no terminator, hence the explicit
  // length below.
  const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  return byte_writer_write_text(writer, {escape, 4});
}

}  // namespace

Result<void> format_escaped_text(std::string_view text, ByteWriter& writer) {
  for (size_t at = 0; at < text.size();) {
    auto byte = static_cast<uint8_t>(text[at]);
    Result<void> written;
    // At least one byte is consumed per round, which is what makes the loop end.
    size_t consumed = 1;
    if (byte < 0x80) {
      switch (byte) {
        case '\t': written = byte_writer_write_text(writer, "\\t"); break;
        case '\n': written = byte_writer_write_text(writer, "\\n"); break;
        case '\r': written = byte_writer_write_text(writer, "\\r"); break;
        case '"': written = byte_writer_write_text(writer, "\\\""); break;
        case '\\': written = byte_writer_write_text(writer, "\\\\"); break;
        default:
          written = byte >= 0x20 && byte < 0x7F ? byte_writer_write_byte(writer, byte) : write_hex_escape(writer, byte);
      }
    } else {
      uint32_t codepoint = 0;
      int length = utf8_sequence(text, at, codepoint);
      // These decode as valid UTF-8, so they need their own test to be escaped rather than copied.
      bool invisible = codepoint == 0x85 || codepoint == 0x2028 || codepoint == 0x2029 || codepoint == 0xFEFF;
      if (length > 0 && !invisible) {
        written = byte_writer_write_text(writer, text.substr(at, static_cast<size_t>(length)));
        consumed = static_cast<size_t>(length);
      } else if (length != 0) {
        // Every byte of the sequence gets its own escape: U+2028 is three bytes and becomes
        // \xe2\x80\xa8. A negative length gives the number of bytes to escape as its magnitude.
        consumed = static_cast<size_t>(length < 0 ? -length : length);
        for (size_t i = 0; i < consumed && written; ++i) written = write_hex_escape(writer, static_cast<uint8_t>(text[at + i]));
      } else {
        written = write_hex_escape(writer, byte);
      }
    }
    if (!written) return written;
    at += consumed;
  }
  return {};
}

Result<CommandPaletteEntryC> action_format_to_slice(const CommandPaletteEntry& entry, const Allocator& allocator) {
  ByteWriterGrowing growing(allocator);
  Result<void> written = action_format(entry.action, growing.writer);
  if (!written) {
    byte_writer_growing_free(growing);
    // Any failure other than InvalidAction is reported as OutOfMemory, the only other error the
    // caller has to expect.
    return fail(written.error() == Error::InvalidAction ? Error::InvalidAction : Error::OutOfMemory);
  }
  std::string_view text = byte_writer_growing_text(growing);
  // `text` points into the growing buffer, so the copy has to be made before that buffer is freed.
  // The extra byte holds the terminator.
  auto* owned = static_cast<char*>(allocator.alloc(text.size() + 1, 1));
  if (owned != nullptr) {
    std::memcpy(owned, text.data(), text.size());
    owned[text.size()] = '\0';
  }
  byte_writer_growing_free(growing);
  if (owned == nullptr) return fail(Error::OutOfMemory);
  // Only `owned` is allocated here. The title and description pointers are borrowed from the
  // entry's own strings and last no longer than those do.
  return CommandPaletteEntryC{action_name(entry.action.kind).data(), owned, entry.title.data(), entry.description.data()};
}

}  // namespace plinket::input
