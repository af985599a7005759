/*
 * Reads the options of an OSC 133 mark: one function finds a key's raw value, the other two undo
 * shell quoting or percent-encoding. The finder returns a view into the options; the decoders
 * return a view into the caller's buffer, or nothing at the first malformed escape. Decoding never
 * lengthens the text, so a buffer of the value's size is enough.
 */
#include "engine/terminal/osc/semantic_prompt.h"

namespace plinket::terminal {

namespace {

std::optional<char> unescape(char c) {
  switch (c) {
    case 'e': return '\x1b';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '\\':
    case '\'':
    case '"':
    case '$': return c;
    default: return std::nullopt;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string_view> semantic_prompt_option(std::string_view options, std::string_view key) {
  while (!options.empty()) {
    const size_t end = options.find(';');
    const std::string_view segment = options.substr(0, end);
    const size_t equals = segment.find('=');
    // The whole name must match and a '=' must follow, so neither "ab=1" nor a bare "a" answers to
    // the key "a".
    if (equals != std::string_view::npos && segment.substr(0, equals) == key) return segment.substr(equals + 1);
    if (end == std::string_view::npos) break;
    options.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::string_view> semantic_prompt_decode_cmdline(std::string_view value, std::span<char> out) {
  if (value.starts_with("$'")) {
    // In "$'" alone the opening quote would also pass as the closing one, so at least three
    // characters are needed. "$'a b'" has 6, and substr(2, 3) leaves "a b".
    if (value.size() <= 2 || !value.ends_with('\'')) return std::nullopt;
    value = value.substr(2, value.size() - 3);
  } else if (value.starts_with('\'')) {
    if (value.size() < 2 || !value.ends_with('\'')) return std::nullopt;
    value = value.substr(1, value.size() - 2);
  }
  size_t length = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\') {
      // A backslash at the very end has nothing to escape; this check also keeps the next read in
      // range.
      if (i + 1 == value.size()) return std::nullopt;
      std::optional<char> escaped = unescape(value[++i]);
      if (!escaped) return std::nullopt;
      c = *escaped;
    }
    out[length++] = c;
  }
  return std::string_view(out.data(), length);
}

std::optional<std::string_view> semantic_prompt_decode_cmdline_url(std::string_view value, std::span<char> out) {
  size_t length = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '%') {
      // Both digits must be there: "%4" is refused, "%41" gives 4 * 16 + 1 = 65, 'A'.
      if (i + 2 >= value.size()) return std::nullopt;
      const int high = hex_value(value[i + 1]);
      const int low = hex_value(value[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = char(high * 16 + low);
      i += 2;
    }
    out[length++] = c;
  }
  return std::string_view(out.data(), length);
}

}  // namespace plinket::terminal
