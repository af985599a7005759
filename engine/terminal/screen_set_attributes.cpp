/*
 * Turns a list of numeric attribute parameters into changes to the cursor's style and commits the
 * result to the screen. One parameter, or one group joined by colons, is applied at a time, and
 * each handler moves the iterator's index past what it consumed, which is what ends the loop. The
 * changes collect in a copy of the style, so the screen sees one commit for the whole list. If
 * that commit fails, the old style is put back, and the default style if even that cannot be
 * committed.
 */
#include "engine/terminal/screen_set_attributes.h"

#include "engine/base/log.h"
#include "engine/terminal/screen.h"
#include "engine/terminal/screen_cursor.h"

namespace plinket::terminal {

namespace {

// Bit i of the separators tells whether a colon follows parameter i. From index 32 on, a parameter
// counts as having none.
bool has_colon(const AttributeIterator& it, size_t i) { return i < 32 && ((it.separators >> i) & 1) != 0; }

// Skips the parameter at the index and every one after it up to and
// including the first that has no colon.
void skip_colon_group(AttributeIterator& it) {
  while (it.index < it.params.size() && has_colon(it, it.index)) ++it.index;
  if (it.index < it.params.size()) ++it.index;
}

// Reads three parameters from i on; the caller has checked that they exist. Each is cut to its low
// 8 bits, so 256 becomes 0.
StyleColor rgb_at(const AttributeIterator& it, size_t i) {
  return style_color_rgb(static_cast<uint8_t>(it.params[i]), static_cast<uint8_t>(it.params[i + 1]),
                         static_cast<uint8_t>(it.params[i + 2]));
}

// 38, 48 or 58 at the index. A form that is incomplete consumes only the
// introducer, so what follows it counts as parameters of their own.
void extended_color(AttributeIterator& it, StyleColor& target) {
  const size_t i = it.index;
  const size_t n = it.params.size();
  const size_t left = n - i;
  // Every early return below relies on this: only the introducer is consumed. In 38;2;10;20 the
  // colour is too short, so the 2 is then applied as faint, while 10 and 20 match no case.
  it.index = i + 1;
  if (left <= 1) return;
  const uint16_t selector = it.params[i + 1];
  if (selector == 5) {
    if (left == 2) return;
    target = style_color_palette(static_cast<uint8_t>(it.params[i + 2]));
    it.index = i + 3;
    return;
  }
  if (selector != 2 || left < 5) return;
  // With semicolons the three components directly follow the selector, and parameters after them
  // stay separate: 38;2;10;20;30;1 sets the colour and then bold.
  if (!has_colon(it, i)) {
    target = rgb_at(it, i + 2);
    it.index = i + 5;
    return;
  }
  // 38:2:r:g:b, or 38:2:colour-space:r:g:b whose colour space is ignored.
  size_t colons = 0;
  // Counts colons from the selector on. 38:2:10:20:30 has three, after 2, 10 and 20; a colour
  // space adds a fourth. Any other count skips the group and keeps the old colour.
  for (size_t j = i + 1; j + 1 < n && has_colon(it, j); ++j) ++colons;
  if (colons == 3) {
    target = rgb_at(it, i + 2);
    it.index = i + 5;
  } else if (colons == 4) {
    target = rgb_at(it, i + 3);
    it.index = i + 6;
  } else {
    it.index = i;
    skip_colon_group(it);
  }
}

// 4:x at the index.
void underline_subparameter(AttributeIterator& it, Style& style) {
  const size_t i = it.index;
  if (i + 1 >= it.params.size()) {
    it.index = i + 1;
    return;
  }
  // A second colon, as in 4:3:1, makes the group unknown: all of it is skipped and the underline
  // stays as it was.
  if (has_colon(it, i + 1)) {
    skip_colon_group(it);
    return;
  }
  uint16_t kind = it.params[i + 1];
  // The range check keeps the cast within 0 to 5; 4:9 gives a single underline.
  style.flags.underline = kind <= 5 ? static_cast<Underline>(kind) : Underline::single;
  it.index = i + 2;
}

void apply_one(AttributeIterator& it, Style& style) {
  const uint16_t p = it.params[it.index];
  const bool colon = has_colon(it, it.index);
  // Only these four codes take colon parameters. Any other group is dropped whole, so 1:2;3 sets
  // italic but neither bold nor faint.
  if (colon && p != 4 && p != 38 && p != 48 && p != 58) return skip_colon_group(it);
  StyleFlags& flags = style.flags;
  switch (p) {
    case 0: style = Style{}; break;
    case 1: flags.bold = 1; break;
    case 2: flags.faint = 1; break;
    case 3: flags.italic = 1; break;
    case 4:
      if (colon) return underline_subparameter(it, style);
      flags.underline = Underline::single;
      break;
    case 5: case 6: flags.blink = 1; break;
    case 7: flags.inverse = 1; break;
    case 8: flags.invisible = 1; break;
    case 9: flags.strikethrough = 1; break;
    case 21: flags.underline = Underline::double_; break;
    // Bold and faint share this one off code, so both go.
    case 22: flags.bold = 0; flags.faint = 0; break;
    case 23: flags.italic = 0; break;
    case 24: flags.underline = Underline::none; break;
    case 25: flags.blink = 0; break;
    case 27: flags.inverse = 0; break;
    case 28: flags.invisible = 0; break;
    case 29: flags.strikethrough = 0; break;
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
      style.fg_color = style_color_palette(static_cast<uint8_t>(p - 30));
      break;
    case 38: return extended_color(it, style.fg_color);
    case 39: style.fg_color = StyleColor{}; break;
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
      style.bg_color = style_color_palette(static_cast<uint8_t>(p - 40));
      break;
    case 48: return extended_color(it, style.bg_color);
    case 49: style.bg_color = StyleColor{}; break;
    case 53: flags.overline = 1; break;
    case 55: flags.overline = 0; break;
    case 58: return extended_color(it, style.underline_color);
    case 59: style.underline_color = StyleColor{}; break;
    case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97:
      // The bright colours follow the eight basic ones in the palette: 93 gives 93 - 90 + 8 = 11.
      style.fg_color = style_color_palette(static_cast<uint8_t>(p - 90 + 8));
      break;
    case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107:
      style.bg_color = style_color_palette(static_cast<uint8_t>(p - 100 + 8));
      break;
    default: break;
  }
  // Reached only by cases that used a single parameter; the ones that return have moved the index
  // themselves.
  ++it.index;
}

}  // namespace

void attributes_apply(AttributeIterator& it, Style& style) {
  // An empty list acts like a lone 0.
  if (it.params.empty()) {
    style = Style{};
    return;
  }
  while (it.index < it.params.size()) apply_one(it, style);
}

Result<void> screen_set_attributes(Screen& screen, AttributeIterator it) {
  const Style before = screen.cursor.style;
  Style style = before;
  attributes_apply(it, style);
  // Compares the end result, not the steps: 1;22 on a plain style sets bold and clears it again,
  // so nothing is committed.
  if (style_equal(style, before)) return {};
  screen.cursor.style = style;
  Result<void> committed = screen_update_cursor_style(screen);
  if (committed) return {};
  screen.cursor.style = before;
  if (Result<void> restored = screen_update_cursor_style(screen); !restored) {
    log_warn("screen", "commitStyle error restoring old style after failure err={}", restored.error());
    // Last resort: the cursor's style must not stay at one that could not be committed.
    screen.cursor.style = Style{};
    (void)screen_update_cursor_style(screen);
  }
  // The caller gets the first error even when the old style was restored.
  return committed;
}

}  // namespace plinket::terminal
