#include "engine/config/values/escape.h"

#include "engine/config/values/utf8.h"

namespace plinket::config {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Escape byte_escape(uint32_t value) { return Escape{EscapeStatus::ok, false, value, 2}; }

Escape hex_byte(std::string_view text) {
  uint32_t value = 0;
  for (size_t i = 2; i < 4; ++i) {
    if (i >= text.size()) return Escape{EscapeStatus::unfinished};
    int digit = hex_value(text[i]);
    if (digit < 0) return Escape{EscapeStatus::illegal};
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return Escape{EscapeStatus::ok, false, value, 4};
}

Escape unicode(std::string_view text) {
  if (text.size() < 3) return Escape{EscapeStatus::unfinished};
  if (text[2] != '{') return Escape{EscapeStatus::illegal};
  uint32_t value = 0;
  size_t i = 3;
  for (; i < text.size() && text[i] != '}'; ++i) {
    int digit = hex_value(text[i]);
    if (digit < 0) return Escape{EscapeStatus::illegal};
    // Saturates so that long digit strings cannot wrap below the limit.
    value = value >= 0x110000 ? value : value << 4 | static_cast<uint32_t>(digit);
  }
  if (i == text.size()) return Escape{EscapeStatus::unfinished};
  if (i == 3 || value >= 0x110000) return Escape{EscapeStatus::illegal};
  return Escape{EscapeStatus::ok, true, value, i + 1};
}

}  // namespace

Escape escape_decode(std::string_view text) {
  if (text.size() < 2) return Escape{EscapeStatus::unfinished};
  switch (text[1]) {
    case 'n': return byte_escape('\n');
    case 'r': return byte_escape('\r');
    case 't': return byte_escape('\t');
    case '\\': return byte_escape('\\');
    case '\'': return byte_escape('\'');
    case '"': return byte_escape('"');
    case 'x': return hex_byte(text);
    case 'u': return unicode(text);
    default: return Escape{EscapeStatus::illegal};
  }
}

size_t escape_encode(const Escape& escape, char* out) {
  if (!escape.codepoint) {
    out[0] = static_cast<char>(escape.value);
    return 1;
  }
  if (escape.value >= 0xD800 && escape.value <= 0xDFFF) return 0;
  return utf8_encode(escape.value, out);
}

}  // namespace plinket::config
