// The colour rules of a cell: its style's foreground (with the bold-colour
// setting) and background (a background-only cell's own colour first), and
// the evaluation of a configured colour that may name the cell's own
// foreground or background.
#pragma once

#include <optional>

#include "engine/config/color.h"
#include "engine/config/values/bold_color.h"
#include "engine/config/values/terminal_color.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/style.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::renderer {

config::Rgb style_fg_color(const terminal::Style& style, const terminal::Palette& palette, config::Rgb default_fg,
                           std::optional<config::BoldColor> bold_color);
// None when neither the cell nor its style gives one.
std::optional<config::Rgb> style_bg_color(terminal::Cell cell, const terminal::Style& style,
                                          const terminal::Palette& palette);

// The cell's colours before selection and highlights decide.
struct StyleColors {
  config::Rgb fg;
  std::optional<config::Rgb> bg;
  config::Rgb default_bg;
  bool inverse = false;
};

// cell-foreground and cell-background with the inverse swap; an absent
// background is none.
std::optional<config::Rgb> style_color_evaluate(const config::TerminalColor& color, const StyleColors& cell);
// The same where a colour is needed: an absent background is the default.
config::Rgb style_color_evaluate_or_default(const config::TerminalColor& color, const StyleColors& cell);

}  // namespace plinket::renderer
