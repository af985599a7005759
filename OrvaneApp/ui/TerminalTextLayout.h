// One line of styled text laid out with Pango for the image tools: its
// natural size in points, the drawn width of a part of it, and drawing it
// with its top-left corner at a point. Font sizes are absolute: a point is
// one logical pixel.
#pragma once

#include <memory>

#include "OrvaneApp/base/TerminalStyledText.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace orvane {

class TerminalTextLayout {
 public:
  // `withBackgrounds` off leaves run backgrounds undrawn.
  TerminalTextLayout(const TerminalStyledText& line, bool withBackgrounds);
  double width() const;
  double height() const;
  // The x of a byte offset into the line's text.
  double offsetX(size_t byte) const;
  void draw(cairo_t* cr, double x, double y) const;

  // Ascent plus descent of the font, in points.
  static double lineHeight(const TerminalImageFont& font);

 private:
  std::shared_ptr<PangoLayout> layout_;
};

void terminalSetColor(cairo_t* cr, TerminalImageColor color, double alphaScale = 1);

}  // namespace orvane
