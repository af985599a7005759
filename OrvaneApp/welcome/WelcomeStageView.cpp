#include "OrvaneApp/welcome/WelcomeStageView.h"

#include <cairo.h>

#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using Draw = WelcomeDemoDrawing;

void WelcomeStageView::show(Content content) {
  if (content == content_) return;
  const std::optional<platform::Rect> changed =
      content.background == content_.background && content.outline == content_.outline
          ? Draw::changedArea(content_.frame, content.frame)
          : std::nullopt;
  content_ = std::move(content);
  if (!changed) return setNeedsDisplay();
  // The stage is drawn scaled from its top-left corner; whole points hold
  // every pixel it touches at the window's integer scale.
  const platform::Rect area = bounds();
  const double s = WelcomeDemo::scale(area.size.width);
  const double left = std::floor(area.minX() + changed->minX() * s);
  const double top = std::floor(area.minY() + changed->minY() * s);
  const double right = std::ceil(area.minX() + changed->maxX() * s);
  const double bottom = std::ceil(area.minY() + changed->maxY() * s);
  setNeedsDisplayInRect({{left, top}, {right - left, bottom - top}});
}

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
