#include "OrvaneApp/canvas/CanvasDecorationViews.h"

namespace orvane {

using platform::Layer;
using platform::Rect;

namespace {

void styleRing(Layer& layer) {
  layer.borderWidth = CanvasFocusFrameView::kWidth;
  layer.cornerRadius = kPaneCornerRadius + CanvasFocusFrameView::kWidth;
  layer.continuousCorners = true;
}

}  // namespace

platform::KeyframeAnimation canvasFlashAnimation() { return {"opacity", {1, 1, 0}, {0, 0.4, 1}, 0.5}; }

CanvasFocusFrameView::CanvasFocusFrameView(Rect frame) : View(frame) {
  styleRing(*layer_);
  layer_->opacity = 0;
}

void CanvasFocusFrameView::flash() { layer_->add(canvasFlashAnimation(), kFlashKey); }

CanvasResizeOutlineView::CanvasResizeOutlineView(Rect frame) : View(frame) { layer_->opacity = 0; }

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
    ringFrames_.push_back(platform::makeRect(f.minX() - CanvasFocusFrameView::kWidth, f.minY() - CanvasFocusFrameView::kWidth,
                                             f.size.width + 2 * CanvasFocusFrameView::kWidth,
                                             f.size.height + 2 * CanvasFocusFrameView::kWidth));
  }
  for (size_t i = 0; i < rings_.size(); ++i) rings_[i]->frame = ringFrames_[i];
}

void CanvasResizeOutlineView::show(const std::vector<Rect>& frames) {
  place(frames);
  layer_->removeAnimation(kFlashKey);
  layer_->opacity = 1;
}

void CanvasResizeOutlineView::hide() {
  layer_->removeAnimation(kFlashKey);
  layer_->opacity = 0;
  place({});
}

void CanvasResizeOutlineView::flash(const std::vector<Rect>& frames) {
  place(frames);
  layer_->opacity = 0;
  layer_->add(canvasFlashAnimation(), kFlashKey);
}

bool CanvasResizeOutlineView::isShowing() const {
  return !ringFrames_.empty() && (layer_->opacity == 1 || isFlashing());
}

namespace {

// Unicode braille: bit b of the pattern raises the dot at (dx, dy).
constexpr int kDotColumn[8] = {0, 0, 0, 1, 1, 1, 0, 1};
constexpr int kDotRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};

}  // namespace

CanvasLogoView::CanvasLogoView(std::string artwork, Rect frame) : View(frame) {
  int line = 0;
  size_t at = 0;
  while (at < artwork.size()) {
    const size_t end = std::min(artwork.find('\n', at), artwork.size());
    int index = 0;
    // Braille patterns are three bytes in UTF-8: E2 A0..A3 xx.
    for (size_t i = at; i + 3 <= end; i += 3, ++index) {
      const auto b1 = static_cast<unsigned char>(artwork[i + 1]);
      const auto b2 = static_cast<unsigned char>(artwork[i + 2]);
      const int bits = ((b1 & 0x03) << 6) | (b2 & 0x3f);
      for (int bit = 0; bit < 8; ++bit) {
        if (!(bits & (1 << bit))) continue;
        dots_.push_back(platform::makeRect(7.0 * index + 3.0 * kDotColumn[bit] + 1,
                                           kLineHeight * line + 3.0 * kDotRow[bit] + 1, kDotSize, kDotSize));
      }
    }
    if (end > at) ++line;
    at = end + 1;
  }
}

}  // namespace orvane
