#include "engine/config/values/codepoint_range.h"

#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

constexpr uint32_t kMaxCodepoint = 0x1FFFFF;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "U+" and its digits at the front of `text`, consuming them.
std::optional<uint32_t> read_codepoint(std::string_view& text) {
  if (!text.starts_with("U+")) return std::nullopt;
  size_t end = 2;
  while (end < text.size() && hex_value(text[end]) >= 0) ++end;
  auto value = codepoint_hex_parse(text.substr(2, end - 2));
  if (value) text.remove_prefix(end);
  return value;
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
}

}  // namespace

std::optional<uint32_t> codepoint_hex_parse(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int digit = hex_value(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
    if (value > kMaxCodepoint) return std::nullopt;
  }
  return value;
}

Result<std::optional<CodepointRange>> codepoint_range_next(CodepointRangeIterator& iterator) {
  std::string_view text = iterator.text.substr(iterator.position);
  if (text.empty()) return std::optional<CodepointRange>();
  auto first = read_codepoint(text);
  if (!first) return fail(Error::InvalidValue);
  CodepointRange range{*first, *first};
  skip_blanks(text);
  if (text.starts_with(',')) {
    text.remove_prefix(1);
    skip_blanks(text);
    if (text.empty()) return fail(Error::InvalidValue);
  } else if (text.starts_with('-')) {
    text.remove_prefix(1);
    skip_blanks(text);
    auto last = read_codepoint(text);
    if (!last) return fail(Error::InvalidValue);
    skip_blanks(text);
    if (!text.empty() && !text.starts_with(',')) return fail(Error::InvalidValue);
    if (!text.empty()) text.remove_prefix(1);
    skip_blanks(text);
    if (*last < *first) return fail(Error::InvalidValue);
    range.last = *last;
  } else if (!text.empty()) {
    return fail(Error::InvalidValue);
  }
  iterator.position = iterator.text.size() - text.size();
  return std::optional<CodepointRange>(range);
}

}  // namespace plinket::config
