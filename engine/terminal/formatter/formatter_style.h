// How a cell style is written: as the SGR sequences of VT form and as the
// opening of an inline-styled HTML run. A palette, when given, turns palette
// colours into their RGB values.
#pragma once

#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/page/style.h"

namespace plinket::terminal {

// ESC "[0m", then one sequence per attribute, then the three colours.
void formatter_add_sgr(FormatterText& text, const Style& style, const Palette* palette);

// "<div style=" ... ">" with the style's CSS properties.
void formatter_add_html_run(FormatterText& text, const Style& style, const Palette* palette);

// Only these schemes become anchors in an exported file; a script or data
// URI a program printed must not turn into a live link there.
bool formatter_html_link_allowed(std::string_view uri);

}  // namespace plinket::terminal
