/*
 * Draws the canvas's ring decorations from layers and its logo with cairo and pango. The focus
 * frame is one ring layer, whereas the resize outline is a bare parent layer with one ring per
 * pane, so a single opacity or animation governs all its rings. Both rest at opacity 0 and become
 * visible through a shared flash animation, or, for the outline, by raising the opacity. The logo
 * turns its artwork into dots once, in the constructor, and draw only paints them.
 */
#include "OrvaneApp/canvas/CanvasDecorationViews.h"

#include <pango/pangocairo.h>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/quartzcore/LayerDrawing.h"

namespace orvane {

using platform::Layer;
using platform::Rect;

namespace {

void styleRing(Layer& layer) {
  layer.borderWidth = CanvasFocusFrameView::kWidth;
  // The ring lies outside the pane by its own width, so adding that width to the radius keeps its
  // inner edge in line with the pane's rounded corner.
  layer.cornerRadius = kPaneCornerRadius + CanvasFocusFrameView::kWidth;
  layer.continuousCorners = true;
}

// The accent colour as the view's appearance resolves it.
std::array<double, 4> accent(const platform::View& view) {
  return SidebarColor::controlAccent().resolved(sidebarDrawsDark(view));
}

}  // namespace

// The last value equals the opacity 0 that both flashing views rest at, so nothing jumps when the
// animation ends.
platform::KeyframeAnimation canvasFlashAnimation() { return {"opacity", {1, 1, 0}, {0, 0.4, 1}, 0.5}; }

CanvasFocusFrameView::CanvasFocusFrameView(Rect frame) : View(frame) {
  styleRing(*layer_);
  layer_->opacity = 0;
}

void CanvasFocusFrameView::draw(const Rect&) {
  if (platform::layerPaints(*layer_))
    platform::drawLayer(platform::GraphicsContext::current(), *layer_, bounds());
  frames_.wake();
}

void CanvasFocusFrameView::flash() {
  // The colour is resolved at each flash, so a change of appearance shows from the next flash on.
  layer_->borderColor = accent(*this);
  layer_->add(canvasFlashAnimation(), kFlashKey);
  setNeedsDisplay();
  frames_.wake();
}

void CanvasFocusFrameView::stop() {
  layer_->removeAnimation(kFlashKey);
  setNeedsDisplay();
}

CanvasResizeOutlineView::CanvasResizeOutlineView(Rect frame) : View(frame) { layer_->opacity = 0; }

void CanvasResizeOutlineView::draw(const Rect&) {
  if (platform::layerPaints(*layer_))
    platform::drawLayer(platform::GraphicsContext::current(), *layer_, bounds());
  frames_.wake();
}

void CanvasResizeOutlineView::changed() {
  setNeedsDisplay();
  frames_.wake();
}

void CanvasResizeOutlineView::place(const std::vector<Rect>& frames) {
  while (rings_.size() > frames.size()) {
    rings_.back()->removeFromSuperlayer();
    rings_.pop_back();
  }
  while (rings_.size() < frames.size()) {
    auto ring = std::make_shared<Layer>();
    styleRing(*ring);
    layer_->addSublayer(ring);
    rings_.push_back(std::move(ring));
  }
  ringFrames_.clear();
  for (const Rect& f : frames) {
    // The origin moves by one ring width and the size grows by two, one for each side. With a
    // width of 2, a 100 by 50 pane at (10, 10) would get a 104 by 54 ring at (8, 8).
    ringFrames_.push_back(platform::makeRect(f.minX() - CanvasFocusFrameView::kWidth, f.minY() - CanvasFocusFrameView::kWidth,
                                             f.size.width + 2 * CanvasFocusFrameView::kWidth,
                                             f.size.height + 2 * CanvasFocusFrameView::kWidth));
  }
  const auto color = accent(*this);
  for (size_t i = 0; i < rings_.size(); ++i) {
    rings_[i]->frame = ringFrames_[i];
    rings_[i]->borderColor = color;
  }
  setNeedsDisplay();
}

void CanvasResizeOutlineView::show(const std::vector<Rect>& frames) {
  place(frames);
  // A flash still running would go on animating the opacity and fade the rings that are meant to
  // stay.
  layer_->removeAnimation(kFlashKey);
  layer_->opacity = 1;
  changed();
}

void CanvasResizeOutlineView::hide() {
  layer_->removeAnimation(kFlashKey);
  layer_->opacity = 0;
  // Placing no frames removes the rings and empties ringFrames_, which isShowing relies on.
  place({});
  changed();
}

void CanvasResizeOutlineView::flash(const std::vector<Rect>& frames) {
  place(frames);
  // An earlier show may have left the opacity at 1, and the rings would then stay after the flash.
  layer_->opacity = 0;
  layer_->add(canvasFlashAnimation(), kFlashKey);
  changed();
}

bool CanvasResizeOutlineView::isShowing() const {
  // The frames are checked first because show with an empty list still sets the opacity to 1.
  return !ringFrames_.empty() && (layer_->opacity == 1 || isFlashing());
}

namespace {

// Unicode braille: bit b of the pattern raises the dot at (dx, dy).
constexpr int kDotColumn[8] = {0, 0, 0, 1, 1, 1, 0, 1};
// Bits 0 to 2 run down the left column and 3 to 5 down the right; bits 6 and 7 form the fourth
// row, which is why tables are used instead of a formula.
constexpr int kDotRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};

}  // namespace

CanvasLogoView::CanvasLogoView(std::string artwork, Rect frame) : View(frame) {
  int line = 0;
  size_t at = 0;
  while (at < artwork.size()) {
    // Without a further line feed find answers npos, and the min turns that into the end of the
    // text.
    const size_t end = std::min(artwork.find('\n', at), artwork.size());
    int index = 0;
    // Braille patterns are three bytes in UTF-8: E2 A0..A3 xx.
    for (size_t i = at; i + 3 <= end; i += 3, ++index) {
      const auto b1 = static_cast<unsigned char>(artwork[i + 1]);
      const auto b2 = static_cast<unsigned char>(artwork[i + 2]);
      // The two low bits of the second byte and six of the third make up the pattern: A3 BF gives
      // 192 + 63 = 255, all eight dots.
      const int bits = ((b1 & 0x03) << 6) | (b2 & 0x3f);
      for (int bit = 0; bit < 8; ++bit) {
        if (!(bits & (1 << bit))) continue;
        dots_.push_back(platform::makeRect(7.0 * index + 3.0 * kDotColumn[bit] + 1,
                                           kLineHeight * line + 3.0 * kDotRow[bit] + 1, kDotSize, kDotSize));
      }
    }
    // Empty lines take no row, so a leading line feed does not push the art down.
    if (end > at) ++line;
    at = end + 1;
  }
}

void CanvasLogoView::setColor(const std::array<double, 4>& color) {
  if (color == color_) return;
  color_ = color;
  setNeedsDisplay();
}

void CanvasLogoView::setHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  setNeedsDisplay();
}

void CanvasLogoView::draw(const Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  cairo_save(cr);
  cairo_set_source_rgba(cr, color_[0], color_[1], color_[2], color_[3]);
  for (const Rect& dot : dots_) {
    // Without a new sub-path cairo_arc would join each dot to the previous one with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, dot.minX() + dot.size.width / 2, dot.minY() + dot.size.height / 2, dot.size.width / 2, 0,
              2 * 3.14159265358979);
  }
  cairo_fill(cr);
  if (!hint_.empty()) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
    pango_font_description_set_absolute_size(font, 10 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description, so it can be freed at once.
    pango_font_description_free(font);
    pango_layout_set_text(layout, hint_.c_str(), int(hint_.size()));
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // A hint 60 wide in a view 112 wide starts at x 26.
    cairo_move_to(cr, (bounds().size.width - width) / 2, kHintTop + (kHintHeight - height) / 2);
    platform::GraphicsContext::showLayout(cr, layout);
    g_object_unref(layout);
  }
  cairo_restore(cr);
}

}  // namespace orvane
