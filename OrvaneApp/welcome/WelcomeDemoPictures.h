// Pictures of what the welcome demonstration draws the same at every frame
// while it moves, such as the terminal inside an overview miniature as it
// zooms. Each is painted once at the largest size it is shown at, on the
// device pixels it covers there, and drawn scaled from then on, as a zoom
// scales a layer's bitmap: its text is neither shaped nor rasterised again
// at each new scale. Shown at its largest it gives the pixels a direct
// drawing would. The least recently drawn are let go.
#pragma once

#include <cairo.h>

#include <functional>
#include <string_view>

#include "platform/appkit/Geometry.h"

namespace orvane::welcome_drawing {

// Draws, through `cr`'s current transformation, the picture `key` of the
// area `size` at the user origin. `largest` is the transformation (scale
// and translation only, as cairo_get_matrix gives it) it is shown through
// at its largest; `paint` paints it there in user units, once for as long
// as the picture is kept. It paints at `opacity`.
void drawPicture(cairo_t* cr, std::string_view key, platform::Size size, const cairo_matrix_t& largest,
                 const std::function<void(cairo_t*)>& paint, double opacity = 1);

// Draws in `square` the picture `key` of a square `side` points wide:
// painted once at the context's scale wherever the square is, and scaled
// to the square's size.
void drawSquarePicture(cairo_t* cr, std::string_view key, const platform::Rect& square, double side,
                       const std::function<void(cairo_t*)>& paint, double opacity = 1);

// Draws what `paint` draws inside `bounds`, scaled by `scale` about
// `about`: at full size straight, smaller as a picture of it at full size,
// so that a moment of a zoom neither lays out nor shapes its text at a new
// scale. `key` names everything `paint` draws; an empty one paints the
// picture afresh each time, for a drawing that changes as it zooms.
void drawScaled(cairo_t* cr, std::string_view key, const platform::Rect& bounds, double scale,
                platform::Point about, const std::function<void(cairo_t*)>& paint);

// Lets every picture go, as the window that showed them closes.
void releasePictures();

}  // namespace orvane::welcome_drawing
