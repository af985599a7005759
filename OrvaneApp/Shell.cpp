/*
 * Packs a shell script and its arguments into one command line, and reads the payload back from
 * such a line. The arguments become a quoted "set --" line ahead of the script, and the whole is
 * base64-encoded as the last word, after a fixed decoder command. Newlines, quotes and dollar
 * signs of the script thus stay out of reach of the shells that read the line on its way.
 */
#include "OrvaneApp/Shell.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "OrvaneApp/QueryCodec.h"

namespace orvane {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse lookup, built at compile time: 'A' gives 0 and '/' gives 63. Bytes outside the alphabet
// give -1, and '=' is one of them.
constexpr std::array<int8_t, 256> kValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (size_t i = 0; i < kAlphabet.size(); ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}();

}  // namespace

// Within single quotes a shell treats just the quote itself specially, so each one closes the
// string, adds an escaped quote and opens it again. An empty word becomes '' and still counts as
// an argument.
std::string Shell::quote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

std::string Shell::base64(std::string_view bytes) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j)
      group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    // A group of n bytes yields n + 1 characters, then '='. For "a" the group is 0x610000, whose
    // first two six-bit parts are 24 and 16, which gives "YQ==".
    for (size_t j = 0; j < 4; ++j) out.push_back(j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=');
  }
  return out;
}

std::optional<std::string> Shell::base64Decoded(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    size_t padding = 0;
    uint32_t group = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      // Padding counts only in the last two places of the last group. Elsewhere '=' falls through
      // to the table and is refused.
      if (c == '=' && last && j >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const int8_t value = kValues[static_cast<unsigned char>(c)];
      // The padding test refuses a character that follows '=', as in "YW=j".
      if (value < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    for (size_t j = 0; j < 3 - padding; ++j) out.push_back(static_cast<char>((group >> (16 - 8 * j)) & 0xFF));
  }
  return out;
}

std::string Shell::script(std::string_view script, const std::vector<std::string>& arguments) {
  std::string payload = "set --";
  for (const std::string& argument : arguments) payload += " " + quote(argument);
  payload += "\n";
  payload += script;
  // The decoder stands between single quotes unescaped, so it must not contain one. The word "sh"
  // becomes $0 and the payload $1.
  return "exec /bin/sh -c '" + std::string(decoder) + "' sh " + base64(payload);
}

std::optional<std::string> Shell::decodedScript(std::string_view commandLine) {
  // Trailing spaces are passed over; a line that is empty or all spaces has no last word.
  const size_t end = commandLine.find_last_not_of(' ');
  if (end == std::string_view::npos) return std::nullopt;
  const size_t space = commandLine.rfind(' ', end);
  const size_t start = space == std::string_view::npos ? 0 : space + 1;
  std::optional<std::string> decoded = base64Decoded(commandLine.substr(start, end + 1 - start));
  // An ordinary word can happen to be valid base64: "true" decodes to B6 BB 9E. Such bytes are not
  // UTF-8, so the line is not taken for an encoded script.
  if (!decoded || !QueryText::isValidUTF8(*decoded)) return std::nullopt;
  return decoded;
}

}  // namespace orvane
