// Draws a pane's icon into a cairo context: a program tile in its own
// colours (its fill, border and logo, digram or symbol), a system symbol as
// a shape in the tint colour, or the desktop's own icon of a program.
#pragma once

#include <optional>
#include <string>

#include "OrvaneApp/ui/PaneIcon.h"
#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane::PaneIconDrawing {

// The image filling the square box at the alpha. With a tint the image is
// a silhouette in that colour; without one it keeps its colours.
void draw(cairo_t* cr, const PaneImage& image, platform::Rect box, std::optional<PaneIcon::Colour> tint,
          double alpha);

// The desktop's icon of the program filling the box, in its colours; false,
// and nothing drawn, where the desktop has none.
bool drawProgram(cairo_t* cr, const std::string& program, platform::Rect box, double alpha);

}  // namespace orvane::PaneIconDrawing
