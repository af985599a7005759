/*
 * One loop, decode, serves both functions: unescaping passes an `emit` that fills the buffer,
 * checking passes one that drops the bytes. Both therefore give the same errors for the same text,
 * except for a full buffer.
 */
#include "engine/config/values/string_literal.h"

#include "engine/config/values/escape.h"

namespace plinket::config {

namespace {

// `emit` takes each decoded byte run and may refuse it (a full buffer).
template <typename Emit>
Result<void> decode(std::string_view text, Emit emit) {
  size_t i = 0;
  while (i < text.size()) {
    // Plain bytes pass unchanged, without a check that they are UTF-8.
    if (text[i] != '\\') {
      if (!emit(std::string_view(&text[i], 1))) return fail(Error::OutOfMemory);
      ++i;
      continue;
    }
    Escape escape = escape_decode(text.substr(i));
    if (escape.status != EscapeStatus::ok) return fail(Error::InvalidString);
    char bytes[4];
    size_t length = escape_encode(escape, bytes);
    if (length == 0) return fail(Error::Utf8CannotEncodeSurrogateHalf);
    if (!emit(std::string_view(bytes, length))) return fail(Error::OutOfMemory);
    i += escape.length;
  }
  return {};
}

}  // namespace

Result<std::string_view> string_literal_unescape(std::string_view text, std::span<char> out) {
  size_t written = 0;
  auto decoded = decode(text, [&](std::string_view bytes) {
    if (out.size() - written < bytes.size()) return false;
    for (char c : bytes) out[written++] = c;
    return true;
  });
  if (!decoded) return fail(decoded.error());
  return std::string_view(out.data(), written);
}

Result<void> string_literal_check(std::string_view text) {
  return decode(text, [](std::string_view) { return true; });
}

}  // namespace plinket::config
