/*
 * Appends a cell style to a FormatterText, either as a reset followed by SGR sequences or as the
 * opening tag of an inline-styled div, which is left open. Both writers pass the three colours
 * through resolve first, so a palette turns indexed colours into RGB before either form is chosen,
 * and a colour tagged none adds nothing. The scheme check for links stands apart and shares no
 * state with them.
 */
#include "engine/terminal/formatter/formatter_style.h"

#include <array>

namespace plinket::terminal {

namespace {


// The index ties each flag to its entry in kFlagSgr, so a new flag needs a case here and a
// sequence at the same position there. Underline is absent because it has several kinds and a
// table of its own.
bool flag_set(const StyleFlags& flags, int index) {
  switch (index) {
    case 0: return flags.bold;
    case 1: return flags.faint;
    case 2: return flags.italic;
    case 3: return flags.blink;
    case 4: return flags.inverse;
    case 5: return flags.invisible;
    case 6: return flags.strikethrough;
    case 7: return flags.overline;
    default: return false;
  }
}

// In the order of flag_set's indices.
constexpr std::array<std::string_view, 8> kFlagSgr{"\x1b[1m", "\x1b[2m", "\x1b[3m", "\x1b[5m",
                                                   "\x1b[7m", "\x1b[8m", "\x1b[9m", "\x1b[53m"};

// Indexed by Underline.
constexpr std::array<std::string_view, 6> kUnderlineSgr{"", "\x1b[4m", "\x1b[4:2m", "\x1b[4:3m", "\x1b[4:4m",
                                                        "\x1b[4:5m"};
// Also indexed by Underline, with no bounds check at the lookup: a new kind needs an entry in both
// tables. The empty first entry lets Underline::none add nothing.
constexpr std::array<std::string_view, 6> kUnderlineCss{"",
                                                        "text-decoration-style: solid;",
                                                        "text-decoration-style: double;",
                                                        "text-decoration-style: wavy;",
                                                        "text-decoration-style: dotted;",
                                                        "text-decoration-style: dashed;"};

// A palette colour keeps its index in `red`. With palette[1] = {0x12, 0xab, 0x00}, index 1 becomes
// RGB 18, 171, 0; without a palette it stays an index.
StyleColor resolve(StyleColor color, const Palette* palette) {
  if (color.tag != ColorTag::palette || palette == nullptr) return color;
  const config::Rgb& rgb = (*palette)[color.red];
  return style_color_rgb(rgb.r, rgb.g, rgb.b);
}

// Index 1 under selector "38" gives ESC "[38;5;1m", and RGB 18, 171, 0 gives ESC
// "[38;2;18;171;0m".
void add_sgr_color(FormatterText& text, std::string_view selector, StyleColor color) {
  if (color.tag == ColorTag::none) return;
  text.add("\x1b[");
  text.add(selector);
  if (color.tag == ColorTag::palette) {
    text.add(";5;");
    text.add_decimal(color.red);
  } else {
    text.add(";2;");
    text.add_decimal(color.red);
    text.add(";");
    text.add_decimal(color.green);
    text.add(";");
    text.add_decimal(color.blue);
  }
  text.add("m");
}

// An indexed colour becomes a reference such as "color: var(--vt-palette-5);". It takes effect
// only in a document that defines the variable, as write_palette's style block does.
void add_css_color(FormatterText& text, std::string_view name, StyleColor color) {
  if (color.tag == ColorTag::none) return;
  text.add(name);
  if (color.tag == ColorTag::palette) {
    text.add(": var(--vt-palette-");
    text.add_decimal(color.red);
    text.add(");");
    return;
  }
  text.add(": rgb(");
  text.add_decimal(color.red);
  text.add(", ");
  text.add_decimal(color.green);
  text.add(", ");
  text.add_decimal(color.blue);
  text.add(");");
}

}  // namespace

void formatter_add_sgr(FormatterText& text, const Style& style, const Palette* palette) {
  // The reset makes the text describe the whole style: without it, bold from the run before would
  // carry over, and a default colour, which writes no sequence, would keep the old one.
  text.add("\x1b[0m");
  for (int i = 0; i < static_cast<int>(kFlagSgr.size()); ++i) {
    if (flag_set(style.flags, i)) text.add(kFlagSgr[i]);
  }
  text.add(kUnderlineSgr[static_cast<size_t>(style.flags.underline)]);
  add_sgr_color(text, "38", resolve(style.fg_color, palette));
  add_sgr_color(text, "48", resolve(style.bg_color, palette));
  add_sgr_color(text, "58", resolve(style.underline_color, palette));
}

void formatter_add_html_run(FormatterText& text, const Style& style, const Palette* palette) {
  text.add("<div style=\"display: inline;");
  add_css_color(text, "color", resolve(style.fg_color, palette));
  add_css_color(text, "background-color", resolve(style.bg_color, palette));
  add_css_color(text, "text-decoration-color", resolve(style.underline_color, palette));
  const StyleFlags& flags = style.flags;
  bool underline = flags.underline != Underline::none;
  // The lines share one property because a second declaration would override the first: underline
  // with overline gives "text-decoration-line: underline overline;". The test keeps an empty
  // property out.
  if (underline || flags.strikethrough || flags.overline || flags.blink) {
    text.add("text-decoration-line:");
    if (underline) text.add(" underline");
    if (flags.strikethrough) text.add(" line-through");
    if (flags.overline) text.add(" overline");
    if (flags.blink) text.add(" blink");
    text.add(";");
  }
  text.add(kUnderlineCss[static_cast<size_t>(flags.underline)]);
  if (flags.bold) text.add("font-weight: bold;");
  if (flags.italic) text.add("font-style: italic;");
  if (flags.faint) text.add("opacity: 0.5;");
  if (flags.invisible) text.add("visibility: hidden;");
  if (flags.inverse) text.add("filter: invert(100%);");
  text.add("\">");
}

bool formatter_html_link_allowed(std::string_view uri) {
  constexpr std::array<std::string_view, 5> kSchemes{"http:", "https:", "ftp:", "mailto:", "file:"};
  for (std::string_view scheme : kSchemes) {
    // Keeps uri[i] below from reading past the end of a short URI.
    if (uri.size() < scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) {
      char c = uri[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == scheme[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace plinket::terminal
