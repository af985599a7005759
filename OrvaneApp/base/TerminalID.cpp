/*
 * Converts between UUID bytes and hexadecimal text, taking dashes and upper case as input but
 * writing neither. Full identifiers and shorter references go through the same digit filter and
 * differ in the lengths they accept, while the token check allows no other spelling.
 */
#include "OrvaneApp/base/TerminalID.h"

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// Dashes deleted and ASCII lower-cased; nothing when any other character is
// not a hex digit. Non-ASCII text never lower-cases to a hex digit.
std::optional<std::string> hexDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '-') continue;
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (kDigits.find(c) == std::string_view::npos) return std::nullopt;
    out += c;
  }
  return out;
}

// Needs a character that hexDigits() let through; for others find() returns npos, which the cast
// would turn into 255.
uint8_t nibble(char c) { return static_cast<uint8_t>(kDigits.find(c)); }

}  // namespace

std::string TerminalID::string(const Uuid& id) {
  std::string out;
  out.reserve(32);
  for (uint8_t byte : id.bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xf];
  }
  return out;
}

std::optional<Uuid> TerminalID::uuid(std::string_view text) {
  std::optional<std::string> digits = hexDigits(text);
  if (!digits || digits->size() != 32) return std::nullopt;
  Uuid id;
  // Two digits make a byte, high half first: "a5" gives 10 << 4 | 5 = 165.
  for (size_t i = 0; i < 16; ++i) id.bytes[i] = static_cast<uint8_t>(nibble((*digits)[2 * i]) << 4 | nibble((*digits)[2 * i + 1]));
  return id;
}

std::optional<std::string> TerminalID::normalized(std::string_view text) {
  std::optional<std::string> digits = hexDigits(text);
  // Lengths count digits without dashes: "12-3" is too short, "12-34" becomes "1234".
  if (!digits || digits->size() < minimumPrefix || digits->size() > 32) return std::nullopt;
  return digits;
}

bool AgentToken::isToken(std::string_view text) {
  return text.size() == 32 && text.find_first_not_of(kDigits) == std::string_view::npos;
}

bool AgentToken::isHost(std::string_view text) {
  return !text.empty() && text.size() <= 255 && QueryText::isDisplaySafe(text) && !QueryText::hasWhiteSpace(text);
}

}  // namespace orvane
