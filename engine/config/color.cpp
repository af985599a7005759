/*
 * Turns a colour text into 8-bit red, green and blue. A '#' leads straight to the hex reader;
 * other texts are tried as a name, then as bare hex, then as one of the two component forms. Names
 * are found in a table sorted at compile time by length, so a lookup walks one short range and
 * allocates nothing. Hex and intensity channels are scaled in integers and truncated, and a text
 * that fits no form ends as InvalidFormat.
 */
#include "engine/config/color.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace plinket::config {

namespace {

constexpr ColorName kX11ColorsAsListed[] = {
#include "engine/config/x11_color_names.inc"
};

constexpr size_t kColorNameCount = std::size(kX11ColorsAsListed);
constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 22;
static_assert(kColorNameCount == 782);

// Build and lookup index their arrays by name length, so a listed name outside the two bounds must
// stop the compilation; the bounds have to follow when the list changes.
constexpr bool name_lengths_in_range() {
  for (const ColorName& entry : kX11ColorsAsListed) {
    if (entry.name.size() < kShortestName || entry.name.size() > kLongestName) return false;
  }
  return true;
}
static_assert(name_lengths_in_range());

// The names sorted by length (as listed within one length), and where each
// length starts, so that a lookup compares only names of the text's length.
struct NameTable {
  std::array<ColorName, kColorNameCount> names;
  // Lengths 0 to 22 need 23 starts, and one more slot holds the end of the last range, so first[n
  // + 1] exists for the longest names too.
  std::array<uint16_t, kLongestName + 2> first;  // names of length n: [first[n], first[n + 1])
};

// A counting sort: count the names of each length, turn the counts into starting positions, then
// place the names. Lengths counted 0, 0, 0, 2, 5 would give the starts 0, 0, 0, 0, 2 and so on.
constexpr NameTable build_name_table() {
  NameTable table{};
  std::array<uint16_t, kLongestName + 2> count{};
  for (const ColorName& entry : kX11ColorsAsListed) ++count[entry.name.size()];
  uint16_t at = 0;
  for (size_t length = 0; length <= kLongestName; ++length) {
    table.first[length] = at;
    at = static_cast<uint16_t>(at + count[length]);
  }
  table.first[kLongestName + 1] = at;
  // The placing loop advances these cursors, so it works on a copy and leaves the starts in the
  // table intact.
  std::array<uint16_t, kLongestName + 2> next = table.first;
  for (const ColorName& entry : kX11ColorsAsListed) table.names[next[entry.name.size()]++] = entry;
  return table;
}

constexpr NameTable kNames = build_name_table();
static_assert(kNames.first[7] - kNames.first[6] <= 220, "six-byte names bound the lookup");

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Both texts must have the same length, as the loop measures only the first; lookup_name ensures
// it by searching a single length range.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::optional<Rgb> lookup_name(std::string_view text) {
  // Must come before the table is indexed: a longer text would read past the end of `first`.
  if (text.size() < kShortestName || text.size() > kLongestName) return std::nullopt;
  for (size_t i = kNames.first[text.size()]; i < kNames.first[text.size() + 1]; ++i) {
    if (equal_ignoring_case(kNames.names[i].name, text)) return kNames.names[i].color;
  }
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel of 1 to 4 hex digits, scaled so that all-f is 255.
std::optional<uint8_t> hex_channel(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  // The largest value of that many digits: 15 for one, 4095 for three. "8" gives 8 * 255 / 15 =
  // 136, and "800" gives 2048 * 255 / 4095 = 127 after truncation. Four digits stay below 2^24
  // when multiplied, well inside 32 bits.
  uint32_t max = (1u << (4 * digits.size())) - 1;
  return static_cast<uint8_t>(value * 255 / max);
}

// rgb, rrggbb, rrrgggbbb or rrrrggggbbbb.
Result<Rgb> hex_color(std::string_view digits) {
  // The length must split into three equal channels of 1 to 4 digits; nine digits, for instance,
  // give a width of 3.
  if (digits.size() % 3 != 0 || digits.size() < 3 || digits.size() > 12) {
    return fail(Error::InvalidFormat);
  }
  size_t width = digits.size() / 3;
  auto r = hex_channel(digits.substr(0, width));
  auto g = hex_channel(digits.substr(width, width));
  auto b = hex_channel(digits.substr(2 * width, width));
  if (!r || !g || !b) return fail(Error::InvalidFormat);
  return Rgb{*r, *g, *b};
}

// [+-]digits[.digits] between 0 and 1, times 255 truncated. Computed in
// integers: at most 15 fractional digits count, so nothing overflows and no
// binary rounding moves a channel.
std::optional<uint8_t> intensity_channel(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Clamping at 10 keeps a long run of digits from overflowing, while a value above 1 still
    // stays above 1 and is refused below. Leading zeros do no harm.
    whole = std::min<uint64_t>(whole * 10 + static_cast<uint64_t>(text[i] - '0'), 10);
  }
  uint64_t fraction = 0;
  uint64_t scale = 1;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      // Digits after the fifteenth no longer change the value but are still stepped over and
      // counted, so the end-of-text check below passes.
      if (scale == 1'000'000'000'000'000) continue;
      fraction = fraction * 10 + static_cast<uint64_t>(text[i] - '0');
      scale *= 10;
    }
  }
  // Refuses trailing characters such as an exponent, and a text without a digit on either side of
  // the point.
  if (i != text.size() || digits == 0) return std::nullopt;
  // "-0" is accepted as zero, "-0.1" is not.
  if (negative && (whole != 0 || fraction != 0)) return std::nullopt;
  if (whole > 1 || (whole == 1 && fraction != 0)) return std::nullopt;
  // "0.5" arrives as fraction 5 and scale 10, giving 5 * 255 / 10 = 127. The fraction stays below
  // 10^15, so the product fits 64 bits.
  return static_cast<uint8_t>(whole * 255 + fraction * 255 / scale);
}

// Three components separated by '/', each read by `channel`.
template <typename Channel>
Result<Rgb> component_color(std::string_view text, Channel channel) {
  size_t first = text.find('/');
  if (first == std::string_view::npos) return fail(Error::InvalidFormat);
  size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return fail(Error::InvalidFormat);
  auto r = channel(text.substr(0, first));
  auto g = channel(text.substr(first + 1, second - first - 1));
  // The rest of the text goes to the last channel: in "f/f/f/f" that is "f/f", which the channel
  // reader refuses because of the slash.
  auto b = channel(text.substr(second + 1));
  if (!r || !g || !b) return fail(Error::InvalidFormat);
  return Rgb{*r, *g, *b};
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

Result<Rgb> color_parse(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty()) return fail(Error::InvalidFormat);
  if (text.front() == '#') return hex_color(text.substr(1));

  // Names first: a six-letter name such as "bisque" is never read as hex.
  if (auto named = lookup_name(text)) return *named;
  if (text.size() == 3 || text.size() == 6) return hex_color(text);
  // The shortest component form, "rgb:f/f/f", has nine bytes. The prefixes are matched in lower
  // case only, unlike the names.
  if (text.size() > 8) {
    if (text.starts_with("rgb:")) return component_color(text.substr(4), hex_channel);
    if (text.starts_with("rgbi:")) return component_color(text.substr(5), intensity_channel);
  }
  return fail(Error::InvalidFormat);
}

std::span<const ColorName> x11_color_names() { return kX11ColorsAsListed; }

}  // namespace plinket::config
