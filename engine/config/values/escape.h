// The backslash escapes of value texts, read in one place for the string
// literals, the quoted comma lists and the word characters: \n \r \t \\ \'
// \", \x with two hexadecimal digits, \u{...} with one or more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plinket::config {

enum class EscapeStatus : uint8_t {
  ok,
  illegal,     // no escape of the table, or a \u value of U+110000 or more
  unfinished,  // the text ends before the escape does
};

// For ok: `length` bytes were read; `value` is a byte for every escape but
// \u, for which it is a codepoint below U+110000 (surrogates included).
struct Escape {
  EscapeStatus status = EscapeStatus::illegal;
  bool codepoint = false;
  uint32_t value = 0;
  size_t length = 0;
};

// `text` starts at the backslash.
Escape escape_decode(std::string_view text);

// The bytes a decoded escape stands for in a text (1 to 4 in `out`), or 0
// for a surrogate, which UTF-8 cannot carry.
size_t escape_encode(const Escape& escape, char* out);

}  // namespace plinket::config
