/*
 * Fills the view's whole bounds with its colour on each draw, ignoring the dirty rectangle, and
 * paints nothing without a current context.
 */
#include "OrvaneApp/preview/PreviewOverlayView.h"

#include <cairo.h>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void PreviewOverlayView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  cairo_set_source_rgba(cr, fill[0], fill[1], fill[2], fill[3]);
  cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
  cairo_fill(cr);
}

}  // namespace orvane
