#include "engine/config/values/word_chars.h"

#include "engine/config/values/escape.h"
#include "engine/config/values/utf8.h"

namespace plinket::config {

namespace {

Result<uint32_t> next_codepoint(std::string_view& text) {
  if (text.front() == '\\') {
    Escape escape = escape_decode(text);
    if (escape.status != EscapeStatus::ok) return fail(Error::InvalidValue);
    if (escape.codepoint && escape.value >= 0xD800 && escape.value <= 0xDFFF) return fail(Error::InvalidValue);
    text.remove_prefix(escape.length);
    return escape.value;
  }
  auto decoded = utf8_decode(text);
  if (!decoded) return fail(Error::InvalidValue);
  text.remove_prefix(decoded->length);
  return decoded->codepoint;
}

}  // namespace

Result<void> parse_word_chars(List<uint32_t>& list, const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = *value;
  List<uint32_t> chars;
  if (auto appended = list_append(chars, arena, uint32_t{0}); !appended) return appended;
  while (!text.empty()) {
    auto codepoint = next_codepoint(text);
    if (!codepoint) return fail(codepoint.error());
    if (auto appended = list_append(chars, arena, *codepoint); !appended) return appended;
  }
  list = chars;
  return {};
}

}  // namespace plinket::config
