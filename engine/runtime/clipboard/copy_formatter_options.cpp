/*
 * Gathers a terminal's colours and the caller's choices into one set of options; the palette goes
 * in by address, the two colours as resolved at the time of the call.
 */
#include "engine/runtime/clipboard/copy_formatter_options.h"

#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// The test is whether an override is present, not which colour it is, so black wins too.
std::optional<config::Rgb> current_color(const terminal::DynamicColor& color) {
  return color.override_ ? color.override_ : color.default_;
}

}  // namespace

terminal::FormatterOptions copy_formatter_options(const terminal::Terminal& terminal, terminal::FormatterFormat format,
                                                  bool unwrap, bool trim) {
  return {.palette = &terminal.colors.palette.current,
          .background = current_color(terminal.colors.background),
          .foreground = current_color(terminal.colors.foreground),
          .format = format,
          .unwrap = unwrap,
          .trim = trim};
}

}  // namespace plinket::runtime
