/*
 * Adds up the columns of a text in one of three ways. The clustering way feeds codepoints to a
 * ClusterWidth and adds its result at each grapheme boundary; the joiner way cuts the text at
 * joiners and measures the pieces with that same routine; the codepoint way sums single widths
 * without looking at neighbours.
 */
#include "engine/tui/text_width.h"

#include <algorithm>

#include "engine/tui/grapheme_iter.h"
#include "engine/tui/tui_codepoint.h"
#include "engine/tui/utf8.h"

namespace plinket::tui {
namespace {

constexpr char32_t kTextPresentation = 0xFE0E;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// One cluster's codepoints, as the `unicode` method folds them.
struct ClusterWidth {
  uint8_t width = 0;
  bool text_presentation = false;
  bool emoji_presentation = false;
  uint8_t regional_indicators = 0;

  void add(char32_t c) {
    if (c == kTextPresentation) {
      text_presentation = true;
      return;
    }
    if (c == kEmojiPresentation) {
      emoji_presentation = true;
      return;
    }
    // The cap keeps the count from wrapping: 258 indicators would otherwise read as 2, a flag.
    if (regional_indicator(c) && regional_indicators < 255) regional_indicators++;
    if (tui_codepoint_props(c).emoji_presentation) emoji_presentation = true;
    width = std::max(width, tui_codepoint_width(c));
  }
  // The text selector is tested first and so beats the emoji flag, but it doesn't narrow a wide
  // base: U+1F600 with U+FE0E stays 2, as the widest codepoint counts.
  uint16_t finish() const {
    if (text_presentation) return std::max<uint16_t>(width, 1);
    if (emoji_presentation || regional_indicators == 2) return 2;
    return width;
  }
};

uint16_t unicode_width(std::string_view text) {
  uint16_t total = 0;
  ClusterWidth cluster;
  GraphemeIterator it = grapheme_iter_init({0, text});
  while (auto step = grapheme_iter_next(it)) {
    cluster.add(step->codepoint);
    if (step->boundary) {
      total = uint16_t(total + cluster.finish());
      cluster = {};
    }
  }
  return total;
}

uint16_t wcwidth_width(std::string_view text) {
  uint16_t total = 0;
  Utf8Position position{0, text};
  while (auto c = utf8_next_codepoint(position)) {
    total = uint16_t(total + (skin_tone(*c) ? 2 : tui_codepoint_width(*c)));
  }
  return total;
}

// The pieces between joiners, each measured as `unicode`.
uint16_t no_zwj_width(std::string_view text) {
  uint16_t total = 0;
  size_t piece_start = 0;
  Utf8Position position{0, text};
  while (true) {
    // The offset before the decoded codepoint ends the piece, which leaves the joiner out. The end
    // of the text closes the last piece the same way, so three joined emoji give 2 + 2 + 2 = 6.
    const size_t before = position.offset;
    auto c = utf8_next_codepoint(position);
    if (!c || *c == kZeroWidthJoiner) {
      total = uint16_t(total + unicode_width(text.substr(piece_start, before - piece_start)));
      if (!c) return total;
      piece_start = position.offset;
    }
  }
}

}  // namespace

uint16_t text_display_width(std::string_view text, TuiWidthMethod method) {
  switch (method) {
    case TuiWidthMethod::unicode:
      return unicode_width(text);
    case TuiWidthMethod::wcwidth:
      return wcwidth_width(text);
    case TuiWidthMethod::no_zwj:
      return no_zwj_width(text);
  }
  // Reached only by a value outside the enumerators, which the enum's underlying type can hold.
  return unicode_width(text);
}

}  // namespace plinket::tui
