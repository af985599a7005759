#include "OrvaneApp/welcome/WelcomeStageView.h"

#include <cairo.h>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using Draw = WelcomeDemoDrawing;

void WelcomeStageView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect area = bounds();
  cairo_save(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, area, cornerRadius);
  cairo_clip(cr);
  Draw::fillRect(cr, area, content_.background);
  Draw::stage(cr, content_.frame, area);
  cairo_restore(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, area.insetBy(0.5, 0.5), cornerRadius - 0.5);
  Draw::setColor(cr, content_.outline);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace orvane
