/*
 * Reads the text in one pass from left to right, with a single cursor `pos` shared by the helpers:
 * each takes its own part and leaves `pos` at the first unread byte. The top loop reads an item,
 * then expects the end of the text or a ':'. Values gather in a local struct, so a failure at any
 * item returns none instead of a half-filled result.
 */
#include "engine/terminal/kitty/kitty_dnd_metadata.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kCommandKinds = "AEMPRaekmopqr";
constexpr size_t kMaxDigits = 10;

// 1 to 10 digits below 2^32 from `pos`; `pos` ends after them.
std::optional<uint32_t> parse_unsigned(std::string_view text, size_t& pos) {
  uint64_t value = 0;
  size_t digits = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Leading zeros count as digits, so 00000000001 is refused although its value is 1. Ten digits
    // also keep the 64-bit sum from overflowing before the range check.
    if (++digits > kMaxDigits) return std::nullopt;
    value = value * 10 + uint64_t(text[pos] - '0');
    ++pos;
  }
  if (digits == 0 || value > UINT32_MAX) return std::nullopt;
  return uint32_t(value);
}

// An optional '-' before the digits; the value wraps into 32 bits, so
// 4294967295 reads as -1.
std::optional<int32_t> parse_signed(std::string_view text, size_t& pos) {
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  std::optional<uint32_t> value = parse_unsigned(text, pos);
  if (!value) return std::nullopt;
  // Negated as unsigned, which wraps: '-' with 4294967295 gives 1.
  return int32_t(negative ? 0u - *value : *value);
}

// Needs `pos` inside the text, as the key is read without a check. A repeated key overwrites the
// earlier value.
bool parse_item(std::string_view text, size_t& pos, KittyDndMetadata& out) {
  const char key = text[pos];
  if (pos + 2 > text.size() || text[pos + 1] != '=') return false;
  pos += 2;
  if (pos >= text.size()) return false;
  if (key == 't') {
    if (kCommandKinds.find(text[pos]) == std::string_view::npos) return false;
    out.t = text[pos++];
    return true;
  }
  if (key == 'i' || key == 'o' || key == 'm') {
    std::optional<uint32_t> value = parse_unsigned(text, pos);
    if (!value) return false;
    if (key == 'i') out.i = *value;
    if (key == 'o') out.o = *value;
    if (key == 'm') out.m = *value != 0;
    return true;
  }
  int32_t* field = key == 'x' ? &out.x : key == 'y' ? &out.y : key == 'X' ? &out.X : key == 'Y' ? &out.Y : nullptr;
  if (field == nullptr) return false;
  std::optional<int32_t> value = parse_signed(text, pos);
  if (!value) return false;
  *field = *value;
  return true;
}

}  // namespace

std::optional<KittyDndMetadata> kitty_dnd_parse_metadata(std::string_view text) {
  KittyDndMetadata out;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!parse_item(text, pos, out)) return std::nullopt;
    // One ':' may end the text; a second one would be read as a key and fail.
    if (pos == text.size()) break;
    if (text[pos] != ':') return std::nullopt;
    ++pos;
  }
  return out;
}

}  // namespace plinket::terminal
