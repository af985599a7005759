/*
 * Shows a small picture of one pane. `show` chooses the pane and calls `refresh`, which takes the
 * frame from a terminal's view or from the preview callback, retains it and has the mirror fitted
 * to the bounds. For a terminal a display link repeats `refresh`; a preview has no link. `shown_`
 * owns one retain, given back when the frame is replaced, cleared or the miniature is destroyed.
 */
#include "OrvaneApp/goto/GoToMiniature.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"

namespace orvane {
namespace {

// The system's text background and separator colours.
std::array<double, 4> textBackground(bool dark) {
  return dark ? std::array<double, 4>{0.12, 0.12, 0.12, 1} : std::array<double, 4>{1, 1, 1, 1};
}
std::array<double, 4> separator(bool dark) {
  const double ink = dark ? 1.0 : 0.0;
  return {ink, ink, ink, dark ? 0.16 : 0.1};
}

// Shows the frame its miniature holds, scaled as the renderer composites it.
class Mirror final : public platform::View {
 public:
  // Asks the owner for its frame at each call, so a new frame needs no hand-over, just a redraw.
  explicit Mirror(const GoToMiniature& owner) : owner_(owner) {}
  iosurface::Frame* displayedFrame() const override { return owner_.shownFrame(); }

 private:
  const GoToMiniature& owner_;
};

// The 1-point line around the miniature, drawn over the picture.
class Border final : public platform::View {
 public:
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr) return;
    const std::array<double, 4> line = separator(goToIsDark(*this));
    // A stroke is centred on its path, so the half-point inset keeps the 1-point line inside the
    // bounds; the radius shrinks by the same half.
    platform::GraphicsContext::addRoundedRect(cr, bounds().insetBy(0.5, 0.5), GoToMiniature::kCornerRadius - 0.5);
    cairo_set_source_rgba(cr, line[0], line[1], line[2], line[3]);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
};

}  // namespace

GoToMiniature::GoToMiniature(Panes panes)
    : panes_(std::move(panes)), mirror_(std::make_shared<Mirror>(*this)), border_(std::make_shared<Border>()) {
  setClipCornerRadius(kCornerRadius);
  mirror_->setHidden(true);
  addSubview(mirror_);
  addSubview(border_);
}

// Leaving the window stops the link. On entering one, `show` runs again, because it cannot start a
// link without a window.
void GoToMiniature::viewDidMoveToWindow() {
  if (window() == nullptr) {
    link_.reset();
    return;
  }
  if (auto pane = pane_.lock()) show(pane);
}

platform::Rect GoToMiniature::mirrorRect() const {
  const platform::Rect b = bounds();
  const double width = shown_ != nullptr ? iosurface::frame_width(shown_) : 0;
  const double height = shown_ != nullptr ? iosurface::frame_height(shown_) : 0;
  if (width <= 0 || height <= 0 || b.size.width <= 0 || b.size.height <= 0) return b;
  // The smaller ratio fits the whole frame: 1600 by 1000 in 280 by 160 gives min(0.175, 0.16), so
  // 256 by 160 with 12 points free at each side.
  const double scale = std::min(b.size.width / width, b.size.height / height);
  const platform::Size fitted{width * scale, height * scale};
  return {{b.origin.x + (b.size.width - fitted.width) / 2, b.origin.y + (b.size.height - fitted.height) / 2},
          fitted};
}

void GoToMiniature::layout() {
  mirror_->setFrame(mirrorRect());
  border_->setFrame(bounds());
}

void GoToMiniature::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const std::array<double, 4> fill = background_.value_or(textBackground(goToIsDark(*this)));
  cairo_rectangle(cr, bounds().origin.x, bounds().origin.y, bounds().size.width, bounds().size.height);
  // The alpha is fixed at 1, so a translucent terminal background is drawn opaque.
  cairo_set_source_rgba(cr, fill[0], fill[1], fill[2], 1);
  cairo_fill(cr);
}

void GoToMiniature::mirrorChanged() {
  mirror_->setHidden(shown_ == nullptr);
  mirror_->setNeedsDisplay();
  setNeedsLayout();
}

GoToMiniature::~GoToMiniature() {
  if (shown_ != nullptr) iosurface::frame_release(shown_);
}

// Keeps the pane's proportions at the fixed `width`, then holds the result between 80 and 170
// points. A pane without a width has no proportions and gets the default.
double GoToMiniature::heightFor(platform::Size pane) {
  if (pane.width <= 0) return kDefaultHeight;
  return std::clamp(std::round(pane.height * width / pane.width), 80.0, 170.0);
}

void GoToMiniature::clearMirror() {
  if (shown_ != nullptr) iosurface::frame_release(shown_);
  shown_ = nullptr;
  // 0 is also what `refresh` computes for no frame, so it returns early until a frame arrives.
  shownSeed_ = 0;
  mirrorChanged();
}

void GoToMiniature::show(const std::shared_ptr<platform::View>& pane) {
  const bool terminal = pane && panes_.isTerminal && panes_.isTerminal(*pane);
  const bool preview = pane && !terminal && panes_.isPreview && panes_.isPreview(*pane);
  if (!terminal && !preview) {
    link_.reset();
    pane_.reset();
    terminal_ = false;
    clearMirror();
    return;
  }
  // A different pane must not appear with the previous one's picture; showing the same pane again
  // keeps its picture.
  if (pane_.lock() != pane) clearMirror();
  pane_ = pane;
  terminal_ = terminal;
  background_ = terminal && panes_.background ? panes_.background(*pane) : std::nullopt;
  setNeedsDisplay();
  height_ = heightFor(pane->bounds().size);
  accessibilityLabel_ = "Miniature of " + (panes_.title ? panes_.title(*pane) : std::string());
  refresh();
  if (terminal) {
    // A running link is kept when going from one terminal to another, since `refresh` reads
    // `pane_` each time.
    if (!link_ && window() != nullptr) startLink();
  } else {
    link_.reset();
  }
}

// Needs a window, which the caller checks. The callback holds a bare `this`, so `link_` belongs to
// the miniature.
void GoToMiniature::startLink() {
  link_ = platform::DisplayLink::create(*window(), [this] { refresh(); });
  if (link_) link_->start();
}

void GoToMiniature::refresh() {
  const std::shared_ptr<platform::View> pane = pane_.lock();
  iosurface::Frame* contents = nullptr;
  if (pane && terminal_) {
    contents = pane->displayedFrame();
  } else if (pane && panes_.picture) {
    contents = panes_.picture(*pane);
  }
  // The pointer alone would miss a frame that was redrawn in place, so the serial is compared as
  // well.
  const uint64_t seed = contents != nullptr ? iosurface::frame_serial(contents) : 0;
  if (contents == shown_ && seed == shownSeed_) return;
  if (shown_ != nullptr) iosurface::frame_release(shown_);
  shown_ = contents != nullptr ? iosurface::frame_retain(contents) : nullptr;
  shownSeed_ = seed;
  mirrorChanged();
}

}  // namespace orvane
