// The two blank sets of value syntax: blanks are space and tab; ASCII
// whitespace adds line feed, vertical tab, form feed and carriage return.
// Each value kind says which it trims.
#pragma once

#include <string_view>

namespace plinket::config {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_ascii_whitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <bool (*IsTrimmed)(char)>
constexpr std::string_view text_trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::string_view text_trim_blanks(std::string_view text) { return text_trim<is_blank>(text); }
constexpr std::string_view text_trim_whitespace(std::string_view text) {
  return text_trim<is_ascii_whitespace>(text);
}

}  // namespace plinket::config
