#include "engine/config/values/terminal_color.h"

namespace plinket::config {

Result<TerminalColor> parse_terminal_color(ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (*text == "cell-foreground") return TerminalColor{TerminalColorKind::cell_foreground, {}};
  if (*text == "cell-background") return TerminalColor{TerminalColorKind::cell_background, {}};
  auto rgb = color_parse(*text);
  if (!rgb) return fail(Error::InvalidValue);
  return TerminalColor{TerminalColorKind::color, *rgb};
}

}  // namespace plinket::config
