/*
 * Decodes byte by byte into a buffer the caller gives; the copying form allocates that buffer in
 * the arena and adds the terminator.
 */
#include "engine/config/values/quoted_string.h"

#include "engine/config/values/escape.h"

namespace plinket::config {

Result<std::string_view> parse_quoted_string(std::string_view element, std::span<char> out) {
  if (!element.starts_with('"')) return fail(Error::InvalidValue);
  size_t written = 0;
  auto put = [&](const char* bytes, size_t length) {
    // `written` never exceeds out.size(), so the subtraction cannot wrap.
    if (out.size() - written < length) return false;
    for (size_t k = 0; k < length; ++k) out[written++] = bytes[k];
    return true;
  };
  size_t i = 1;
  while (i < element.size()) {
    char c = element[i];
    // An escaped quote never gets here, as the escape branch steps over it whole.
    if (c == '"') return std::string_view(out.data(), written);
    if (c == '\n') return fail(Error::InvalidValue);
    if (c != '\\') {
      if (!put(&c, 1)) return fail(Error::OutOfMemory);
      ++i;
      continue;
    }
    Escape escape = escape_decode(element.substr(i));
    if (escape.status != EscapeStatus::ok) return fail(Error::InvalidValue);
    char bytes[4];
    size_t length = escape_encode(escape, bytes);
    if (length == 0) return fail(Error::InvalidValue);
    if (!put(bytes, length)) return fail(Error::OutOfMemory);
    i += escape.length;
  }
  return fail(Error::InvalidValue);
}

Result<std::string_view> parse_quoted_string_copy(const Allocator& arena, std::string_view element) {
  // The extra byte is for the NUL. It also makes the request at least one byte, so an empty span
  // can only mean a failed allocation.
  std::span<char> out = arena.alloc_array<char>(element.size() + 1);
  if (out.empty()) return fail(Error::OutOfMemory);
  // The last byte is held back from decoding, which keeps room for the terminator at any decoded
  // length.
  auto decoded = parse_quoted_string(element, out.first(element.size()));
  if (!decoded) return fail(decoded.error());
  out[decoded->size()] = '\0';
  return *decoded;
}

}  // namespace plinket::config
