/*
 * Mirrors a window's chrome colour and opacity into a blending mode, a state and a colour layer.
 * refreshChromeColor() copies them when the view joins a window and when called; nothing here
 * watches the window, so later changes show only after another call.
 */
#include "OrvaneApp/activity/ChromeMaterialView.h"

#include <cairo.h>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

// The plain colour layer over the material.
class ChromeFill : public platform::View {
 public:
  using View::View;
  std::optional<ChromeMaterialView::Colour> colour;
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (!cr || !colour) return;
    cairo_set_source_rgba(cr, colour->rgb.red, colour->rgb.green, colour->rgb.blue, colour->alpha);
    cairo_paint(cr);
  }
};

}  // namespace

ChromeMaterialView::ChromeMaterialView(platform::Rect frame)
    : View(frame), fill_(std::make_shared<ChromeFill>()) {
  fill_->setHidden(true);
  fill_->setFrame(bounds());
  addSubview(fill_);
}

std::optional<ChromeMaterialView::Colour> ChromeMaterialView::fillColor() const {
  if (fill_->isHidden()) return std::nullopt;
  return colour_;
}

void ChromeMaterialView::refreshChromeColor() {
  const auto* source = dynamic_cast<const ChromeSource*>(window());
  // A plain window, or none at all, fails the cast and leaves the last values in place.
  if (!source) return;
  const std::optional<WindowRGB> colour = source->chromeColor();
  const double opacity = source->chromeOpacity();
  // Any opacity below 1 counts, so 0.99 already blends behind the window.
  const bool translucent = opacity < 1;
  blending_ = translucent ? BlendingMode::behindWindow : BlendingMode::withinWindow;
  state_ = translucent ? State::active : State::followsWindowActiveState;
  fill_->setFrame(bounds());
  colour_ = colour ? std::optional(Colour{*colour, opacity}) : std::nullopt;
  // The cast holds because the constructor makes fill_ a ChromeFill; the layer paints from its own
  // copy of the colour.
  static_cast<ChromeFill&>(*fill_).colour = colour_;
  fill_->setHidden(!colour);
  fill_->setNeedsDisplay();
}

void ChromeMaterialView::viewDidMoveToWindow() { refreshChromeColor(); }

// The fill follows its owner in width and height.
void ChromeMaterialView::resizeSubviewsWithOldSize(platform::Size) { fill_->setFrame(bounds()); }

}  // namespace orvane
