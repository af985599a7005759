/*
 * Turns a cell's style into concrete colours in two stages. The first resolves foreground and
 * background from the style's tags, the palette and the bold setting; the second picks from those
 * results when a configured colour refers to the cell itself. Nothing is stored between calls.
 */
#include "engine/renderer/style_color.h"

namespace plinket::renderer {

using config::Rgb;
using terminal::ColorTag;

namespace {

Rgb rgb_of(terminal::StyleColor color) { return {color.red, color.green, color.blue}; }

}  // namespace

Rgb style_fg_color(const terminal::Style& style, const terminal::Palette& palette, Rgb default_fg,
                   std::optional<config::BoldColor> bold_color) {
  const bool bold = style.flags.bold != 0;
  const bool bold_rgb = bold && bold_color && bold_color->kind == config::BoldColorKind::color;
  switch (style.fg_color.tag) {
    case ColorTag::none: return bold_rgb ? bold_color->rgb : default_fg;
    case ColorTag::palette: {
      // A palette colour keeps its index in the red field.
      const uint8_t i = style.fg_color.red;
      // The bold setting's kind does not matter here: with one set, bold index 1 reads palette[9],
      // while index 9 stays 9.
      return bold && i < 8 && bold_color ? palette[i + 8] : palette[i];
    }
    case ColorTag::rgb: {
      const Rgb c = rgb_of(style.fg_color);
      // An explicit colour equal to the default foreground counts as the default, so bold
      // recolours it too.
      return bold_rgb && c == default_fg ? bold_color->rgb : c;
    }
  }
  return default_fg;
}

std::optional<Rgb> style_bg_color(terminal::Cell cell, const terminal::Style& style,
                                  const terminal::Palette& palette) {
  switch (cell.content_tag) {
    case terminal::ContentTag::bg_color_rgb: return Rgb{cell.red(), cell.green(), cell.blue()};
    case terminal::ContentTag::bg_color_palette: return palette[cell.palette_index()];
    default: break;
  }
  switch (style.bg_color.tag) {
    case ColorTag::none: return std::nullopt;
    case ColorTag::palette: return palette[style.bg_color.red];
    case ColorTag::rgb: return rgb_of(style.bg_color);
  }
  return std::nullopt;
}

std::optional<Rgb> style_color_evaluate(const config::TerminalColor& color, const StyleColors& cell) {
  switch (color.kind) {
    case config::TerminalColorKind::color: return color.rgb;
    case config::TerminalColorKind::cell_foreground:
      // Under inverse the visible foreground is the background, and with none set the default
      // background stands in.
      if (cell.inverse) return cell.bg.value_or(cell.default_bg);
      return cell.fg;
    case config::TerminalColorKind::cell_background:
      if (cell.inverse) return cell.fg;
      return cell.bg;
  }
  return std::nullopt;
}

Rgb style_color_evaluate_or_default(const config::TerminalColor& color, const StyleColors& cell) {
  return style_color_evaluate(color, cell).value_or(cell.default_bg);
}

}  // namespace plinket::renderer
