/*
 * Scrolls by moving the view's own bounds origin, while the document's frame stays at 0, 0. The
 * wheel and the program's requests all end in scrollTo(), which clamps the offset, moves the
 * origin and places the indicator. layout() sizes the document first, because the scroll range is
 * worked out from its frame.
 */
#include "platform/appkit/ScrollView.h"

#include <cairo.h>

#include <algorithm>
#include <limits>

#include "platform/appkit/GraphicsContext.h"

namespace orvane::platform {

namespace {

constexpr double kIndicatorWidth = 4;
constexpr double kIndicatorInset = 2;

// Drawn above the document, so it is a view of its own.
class Indicator final : public View {
 public:
  void draw(const Rect&) override {
    cairo_t* cr = GraphicsContext::current();
    if (cr == nullptr) return;
    GraphicsContext::addRoundedRect(cr, bounds(), kIndicatorWidth / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
  }
  // Presses on the indicator reach the document beneath it.
  View* hitTest(Point) override { return nullptr; }
};

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame), indicator_(std::make_shared<Indicator>()) {
  setClipsToBounds(true);
  addSubview(indicator_);
}

void ScrollView::setDocumentView(std::shared_ptr<View> document) {
  if (document_ == document) return;
  if (document_) document_->removeFromSuperview();
  document_ = std::move(document);
  offset_ = 0;
  setBoundsOrigin({0, 0});
  // Below the indicator, which would otherwise be covered by a document added later.
  if (document_) addSubview(document_, Ordering::below, indicator_.get());
  setNeedsLayout();
}

double ScrollView::maxOffset() const {
  if (!document_) return 0;
  return std::max(0.0, document_->frame().size.height - bounds().size.height);
}

void ScrollView::scrollTo(double offset) {
  // The range is never negative, so a document that fits can only be at 0.
  offset = std::clamp(offset, 0.0, maxOffset());
  if (offset == offset_) return;
  offset_ = offset;
  setBoundsOrigin({0, offset_});
  placeIndicator();
}

void ScrollView::scrollToView(const View& view, bool centred) {
  if (!document_ || !view.isDescendantOf(*document_)) return;
  const Rect rect = document_->convertRectFrom(view.bounds(), &view);
  if (centred) {
    scrollTo(rect.midY() - bounds().size.height / 2);
  } else {
    scrollRectToVisible(rect);
  }
}

void ScrollView::scrollRectToVisible(Rect rect) {
  const double visible = bounds().size.height;
  // A rectangle already in sight moves nothing. With 200 visible at offset 100, one ending at 350
  // scrolls to 150.
  if (rect.minY() < offset_) {
    scrollTo(rect.minY());
  } else if (rect.maxY() > offset_ + visible) {
    scrollTo(rect.maxY() - visible);
  }
}

void ScrollView::layout() {
  if (!document_) return;
  const double width = bounds().size.width;
  const double height = document_->sizeThatFits({width, std::numeric_limits<double>::infinity()}).height;
  document_->setFrame(makeRect(0, 0, width, std::max(height, bounds().size.height)));
  // A shorter document scrolls back.
  scrollTo(offset_);
  // scrollTo() returns early when the offset is unchanged, yet the sizes may have changed the
  // indicator.
  placeIndicator();
}

void ScrollView::scrollWheel(const ScrollEvent& event) {
  // With nothing to scroll, the event goes on to the superview, so an enclosing scroll view can
  // use it.
  if (maxOffset() <= 0) {
    View::scrollWheel(event);
    return;
  }
  const double delta = event.hasPreciseScrollingDeltas ? event.deltaY : event.deltaY * kLineScroll;
  scrollTo(offset_ - delta);
}

void ScrollView::placeIndicator() {
  const double content = document_ ? document_->frame().size.height : 0;
  const double visible = bounds().size.height;
  indicator_->setHidden(content <= visible || visible <= 0);
  if (indicator_->isHidden()) return;
  const double length = std::max(20.0, visible * visible / content);
  // The indicator scrolls with the bounds, so the offset is added to hold it in place. With 200
  // visible of 800 at offset 300, it is 50 long and its top is 300 + 150 * 0.5 = 375.
  const double top = offset_ + (visible - length) * (offset_ / (content - visible));
  indicator_->setFrame(makeRect(bounds().size.width - kIndicatorWidth - kIndicatorInset, top, kIndicatorWidth, length));
}

}  // namespace orvane::platform
