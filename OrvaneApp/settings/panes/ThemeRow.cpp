/*
 * Turns a swatch's colour strings into the paints and text runs of a patch. A string that color()
 * cannot read counts as missing, and paintOr then puts a fallback in its place, so one bad colour
 * does not cost the whole patch.
 */
#include "OrvaneApp/settings/panes/ThemeRow.h"

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

using Paint = ThemePatch::Paint;

// What the standard unsigned parser takes in base 16: an optional sign
// ("-" only before a zero value), then hexadecimal digits.
std::optional<uint32_t> parseHex(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const uint32_t digit = std::isdigit(static_cast<unsigned char>(c)) ? uint32_t(c - '0')
                                                                       : uint32_t(std::tolower(c) - 'a' + 10);
    // The caller passes six characters, so the value stays within 24 bits; more than eight
    // significant digits would wrap.
    value = value * 16 + digit;
  }
  if (negative && value != 0) return std::nullopt;
  return value;
}

Paint paintOr(const std::optional<std::string>& text, Paint fallback) {
  if (auto rgb = ThemePatch::color(text)) return Paint::of(*rgb);
  return fallback;
}

}  // namespace

std::optional<ChromeColor::RGB> ThemePatch::color(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  if (rest.starts_with('#')) rest.remove_prefix(1);
  // A sign counts as one of the six: "+fffff" passes and reads as 0x0fffff, so red is 15 / 255.
  if (rest.size() != 6) return std::nullopt;
  const auto value = parseHex(rest);
  if (!value) return std::nullopt;
  return ChromeColor::RGB{((*value >> 16) & 0xff) / 255.0, ((*value >> 8) & 0xff) / 255.0,
                          (*value & 0xff) / 255.0};
}

ThemePatch::Paint ThemePatch::background() const {
  const Paint gray{Paint::Kind::placeholderGray, {}};
  return swatch ? paintOr(swatch->background, gray) : gray;
}

std::optional<ThemePatch::Drawing> ThemePatch::drawing() const {
  if (!swatch) return std::nullopt;
  const Paint foreground = paintOr(swatch->foreground, Paint{Paint::Kind::secondary, {}});
  // Counts from 1: accent(4) reads accents[3], and with two accents, 3 to 6 give the foreground.
  auto accent = [&](size_t k) {
    return k <= swatch->accents.size() ? paintOr(swatch->accents[k - 1], foreground) : foreground;
  };
  Drawing drawing;
  drawing.background = background();
  drawing.lines = {
      {{"~/orvane ", accent(4)}, {"❯ ", accent(2)}, {"make test", foreground}},
      {{"PASS ", accent(2)}, {"24 themes", foreground}},
      {{"warn ", accent(3)}, {"2 skipped", foreground}},
  };
  drawing.cursor = paintOr(swatch->cursor, foreground);
  // Falls back to clear, not to the foreground, since a bar in the foreground colour would hide
  // the text drawn in it.
  drawing.selection = paintOr(swatch->selectionBackground, Paint{Paint::Kind::clear, {}});
  for (size_t k = 1; k <= 6; ++k) drawing.chips.push_back(accent(k));
  return drawing;
}

}  // namespace orvane
