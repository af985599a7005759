/*
 * Keeps a tree of views: a superview owns its subviews through shared pointers, and they point
 * back to it and to the window with bare ones, which are cleared on removal. Changes to geometry,
 * visibility or looks collect in dirty_ and needsLayout_ and ask the window for a cycle. A view
 * without a window only records them, and setWindow asks once it gets one. Coordinates are
 * converted between views by way of the window's, and hit testing walks down the same tree from
 * front to back.
 */
#include "platform/appkit/View.h"

#include <algorithm>
#include <utility>

#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/Window.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::platform {

View::View(Rect frame) : frame_(frame), bounds_{{}, frame.size} {}

iosurface::Frame* View::displayedFrame() const { return layer_ ? layer_->contents() : nullptr; }

void View::setLayer(std::shared_ptr<Layer> layer) {
  // The callback holds a bare pointer to this view, so it must be cut from a layer that others may
  // keep alive.
  if (layer_) layer_->onContentsChange = nullptr;
  layer_ = std::move(layer);
  if (!layer_) return;
  layer_->frame = {{}, frame_.size};
  // The lambda remembers in showed whether the last change left a frame. A first frame and the
  // loss of the last one redraw the view; frame after frame takes the lighter path through the
  // window.
  layer_->onContentsChange = [this, showed = layer_->contents() != nullptr]() mutable {
    const bool shows = layer_->contents() != nullptr;
    // Serials grow with every frame's new pixels.
    const uint64_t serial = shows ? iosurface::frame_serial(layer_->contents()) : 0;
    // One frame in place of another (a blink, output) changes no view's
    // layout or drawing: the window only shows the new frame. A frame shown
    // before (a blink's phase) brings no text to read either.
    if (showed && shows && window_ != nullptr) {
      window_->requestFrameCycle(serial > newestFrameSerial_);
    } else {
      setNeedsDisplay();
    }
    showed = shows;
    // Compared and raised only after requestFrameCycle has used the old value. With 7 as the
    // newest, serial 8 is new and announced, while a return to 7, or no frame at all (0), is not.
    if (serial <= newestFrameSerial_) return;
    newestFrameSerial_ = serial;
    newFrameObservers_.announce();
  };
  setNeedsDisplay();
}

View::~View() {
  if (layer_) layer_->onContentsChange = nullptr;
  // Subviews may outlive this view in other hands, so they must lose their pointers to it and to
  // the window.
  for (const std::shared_ptr<View>& child : subviews_) {
    child->superview_ = nullptr;
    child->setWindow(nullptr);
  }
}

void View::setFrame(Rect frame) {
  const Size old = frame_.size;
  // Marks the place the view is leaving, so it must run before frame_ changes; the setNeedsDisplay
  // at the end covers only the view itself.
  if (frame_ != frame && superview_ != nullptr) superview_->setNeedsDisplayInRect(frame_);
  frame_ = frame;
  bounds_.size = frame.size;
  if (layer_) layer_->frame = {{}, frame.size};
  // Only a new size lays out again. A mere move leaves the subviews alone, since their frames are
  // relative to this view's bounds.
  if (old != frame.size) {
    resizeSubviewsWithOldSize(old);
    setNeedsLayout();
  }
  setNeedsDisplay();
}

void View::setBoundsOrigin(Point origin) {
  if (bounds_.origin == origin) return;
  bounds_.origin = origin;
  setNeedsDisplay();
}

void View::addSubview(std::shared_ptr<View> view) { addSubview(std::move(view), Ordering::above, nullptr); }

void View::addSubview(std::shared_ptr<View> view, Ordering ordering, const View* relativeTo) {
  // Refuses a view that contains this one, which would close the tree into a loop and keep every
  // walk up the superviews from ending.
  if (!view || view.get() == this || isDescendantOf(*view)) return;
  // Removal comes before the position is worked out, as the view may already be a child here.
  // Moving A above C in A, B, C leaves B, C, where C is at 1 and A goes in at 2; worked out
  // earlier, it would be 3, past the end.
  if (view->superview_ != nullptr) view->removeFromSuperview();
  size_t at = ordering == Ordering::above ? subviews_.size() : 0;
  if (relativeTo != nullptr) {
    auto found = std::find_if(subviews_.begin(), subviews_.end(),
                              [&](const std::shared_ptr<View>& child) { return child.get() == relativeTo; });
    // Later in the list is nearer the front. A sibling that is not found leaves the default: the
    // front for above, the back otherwise.
    if (found != subviews_.end()) at = size_t(found - subviews_.begin()) + (ordering == Ordering::above ? 1 : 0);
  }
  insertSubview(std::move(view), at);
}

void View::insertSubview(std::shared_ptr<View> view, size_t at) {
  View& child = *view;
  subviews_.insert(subviews_.begin() + ptrdiff_t(at), std::move(view));
  // The superview is set before the window, so that viewDidMoveToWindow already finds the view in
  // its place in the tree.
  child.superview_ = this;
  child.setWindow(window_);
  child.viewDidMoveToSuperview();
  child.setNeedsDisplay();
}

void View::removeFromSuperview() {
  if (superview_ == nullptr) return;
  // The superview may hold the last reference.
  std::shared_ptr<View> keep = shared_from_this();
  // The window is told while the view still has its superview and window; both are gone at the
  // end.
  if (window_ != nullptr) window_->viewRemoved(*this);
  View* parent = superview_;
  parent->setNeedsDisplayInRect(frame_);
  // Outside the superview's bounds too: the window's picture of its tree
  // must lose the view.
  markDisplayPending();
  std::erase_if(parent->subviews_, [this](const std::shared_ptr<View>& child) { return child.get() == this; });
  superview_ = nullptr;
  setWindow(nullptr);
  viewDidMoveToSuperview();
}

bool View::isDescendantOf(const View& ancestor) const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v == &ancestor) return true;
  }
  return false;
}

void View::setWindow(Window* window) {
  // Also ends the walk early: a subtree shares the window of its root, so an equal pointer here
  // means the views below need no change.
  if (window_ == window) return;
  window_ = window;
  for (const std::shared_ptr<View>& child : subviews_) child->setWindow(window);
  viewDidMoveToWindow();
  // Requests made while there was no window went nowhere, so work left from then asks for its
  // cycle now.
  if (window != nullptr && (needsLayout_ || needsDisplay())) window->requestCycle();
}

void View::setHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  if (superview_ != nullptr) superview_->setNeedsDisplayInRect(frame_);
  if (hidden) {
    // The superview's dirty rectangle is cut to its bounds and may be empty, so the view asks for
    // a cycle itself, as it does on removal.
    markDisplayPending();
    didHide(*this);
  } else {
    setNeedsDisplay();
  }
}

// As an ancestor hides, every shown view under it hides too: what it shows
// outside itself (a panel, a hover) must go with it.
void View::didHide(View& view) {
  view.viewDidHide();
  // Copied after viewDidHide has run, since the hooks may add or remove views while the walk goes
  // on. Children hidden in their own right are passed over, as they were not showing.
  const std::vector<std::shared_ptr<View>> children = view.subviews_;
  for (const std::shared_ptr<View>& child : children)
    if (!child->hidden_) didHide(*child);
}

void View::viewDidChangeWindowOcclusion() {
  // A child may leave its superview as it hears it.
  const std::vector<std::shared_ptr<View>> children = subviews_;
  for (const std::shared_ptr<View>& child : children) child->viewDidChangeWindowOcclusion();
}

void View::setAlphaValue(double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha_ == alpha) return;
  alpha_ = alpha;
  setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
  if (clipsToBounds_ == clips) return;
  clipsToBounds_ = clips;
  setNeedsDisplay();
}

void View::setClipCornerRadius(double radius) {
  if (clipCornerRadius_ == radius) return;
  clipCornerRadius_ = radius;
  setNeedsDisplay();
}

// What shows changes, not what the view draws: no repaint of its image.
void View::setMaskRect(std::optional<Rect> rect) {
  if (maskRect_ == rect) return;
  maskRect_ = rect;
  markDisplayPending();
}

void View::setFillColors(std::vector<std::array<double, 4>> colors) {
  if (fillColors_ == colors) return;
  fillColors_ = std::move(colors);
  setNeedsDisplay();
}

bool View::canBecomeKeyView() const {
  return window_ != nullptr && acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor();
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->hidden_) return true;
  }
  return false;
}

// One step up: a point of the bounds into the superview's coordinates.
// Flipping decides which edge the frame's origin names: the top in a
// flipped superview, the bottom otherwise.
namespace {

// Distance of y above the bottom edge of a box that starts at boundsY: 30 in a box 100 high gives
// 70 where y counts down from the top, and 30 where it counts up. It serves for bounds and frames
// alike.
double heightAbove(double y, double boundsY, double height, bool flipped) {
  const double offset = y - boundsY;
  return flipped ? height - offset : offset;
}

}  // namespace

// Climbs to the root one frame at a time. For a flipped view 100 high with its frame at (10, 20),
// the point (5, 30) lies 70 above the bottom edge and becomes (15, 90) in an unflipped superview,
// or (15, 50) in a flipped one. The root counts as placed in an unflipped space, so window
// coordinates grow upwards.
Point View::toWindow(Point point) const {
  Point q = point;
  for (const View* v = this; v != nullptr; v = v->superview_) {
    const double height = v->frame_.size.height;
    const double up = heightAbove(q.y, v->bounds_.origin.y, height, v->isFlipped());
    const bool parentFlipped = v->superview_ != nullptr && v->superview_->isFlipped();
    q.x = v->frame_.origin.x + (q.x - v->bounds_.origin.x);
    q.y = parentFlipped ? v->frame_.origin.y + (height - up) : v->frame_.origin.y + up;
  }
  return q;
}

Point View::fromWindow(Point point) const {
  std::vector<const View*> chain;
  // Collected from the view up and then walked from the root down, because each step needs the
  // point in the superview's coordinates. It undoes toWindow: (15, 90) comes back as (5, 30).
  for (const View* v = this; v != nullptr; v = v->superview_) chain.push_back(v);
  Point q = point;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const View* v = *it;
    const double height = v->frame_.size.height;
    const bool parentFlipped = v->superview_ != nullptr && v->superview_->isFlipped();
    const double up = heightAbove(q.y, v->frame_.origin.y, height, parentFlipped);
    q.x = v->bounds_.origin.x + (q.x - v->frame_.origin.x);
    q.y = v->bounds_.origin.y + (v->isFlipped() ? height - up : up);
  }
  return q;
}

// A null view stands for window coordinates. With a view given, the result has meaning only if
// both views are in the same tree.
Point View::convertPointFrom(Point point, const View* view) const {
  return fromWindow(view != nullptr ? view->toWindow(point) : point);
}

Point View::convertPointTo(Point point, const View* view) const {
  const Point inWindow = toWindow(point);
  return view != nullptr ? view->fromWindow(inWindow) : inWindow;
}

namespace {

// Flipping can swap which corner has the lower y, so the rectangle is rebuilt from the two. Edges
// at 10 and 30 in a flipped box 100 high come out as 90 and 70, which gives an origin of 70 and a
// height of 20.
Rect spanning(Point a, Point b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(a.x - b.x), std::abs(a.y - b.y)}};
}

}  // namespace

Rect View::convertRectFrom(Rect rect, const View* view) const {
  return spanning(convertPointFrom(rect.origin, view), convertPointFrom({rect.maxX(), rect.maxY()}, view));
}

Rect View::convertRectTo(Rect rect, const View* view) const {
  return spanning(convertPointTo(rect.origin, view), convertPointTo({rect.maxX(), rect.maxY()}, view));
}

// Takes the point in the superview's coordinates. A subview is found only inside this view's
// bounds, even where it reaches beyond them, and the last one in the list is asked first because
// it lies in front.
View* View::hitTest(Point point) {
  if (hidden_) return nullptr;
  // Into the bounds: the inverse of one toWindow step.
  const double height = frame_.size.height;
  const bool parentFlipped = superview_ != nullptr && superview_->isFlipped();
  const double up = heightAbove(point.y, frame_.origin.y, height, parentFlipped);
  const Point local{bounds_.origin.x + (point.x - frame_.origin.x), bounds_.origin.y + (isFlipped() ? height - up : up)};
  if (!bounds_.contains(local)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (View* hit = (*it)->hitTest(local)) return hit;
  }
  return this;
}

// In this view's own coordinates. Every ancestor's bounds cut it, whether or not that ancestor
// clips its drawing, and hidden views are not treated apart.
Rect View::visibleRect() const {
  Rect visible = bounds_;
  for (const View* ancestor = superview_; ancestor != nullptr; ancestor = ancestor->superview_) {
    visible = visible.intersection(convertRectFrom(ancestor->bounds_, ancestor));
  }
  return visible;
}

void View::setNeedsLayout(bool needs) {
  needsLayout_ = needs;
  if (needs) markLayoutPending();
}

// Every view below hears of it; one that names its own appearance keeps
// that.
void View::appearanceDidChange() {
  setNeedsDisplay();
  viewDidChangeEffectiveAppearance();
  for (const auto& subview : subviews_) subview->appearanceDidChange();
}

void View::setAppearanceDark(std::optional<bool> dark) {
  const bool before = effectiveAppearanceDark();
  appearanceDark_ = dark;
  // Compares what is in effect, not what is named: naming dark under a dark superview notifies
  // nobody.
  if (effectiveAppearanceDark() != before) appearanceDidChange();
}

bool View::effectiveAppearanceDark() const {
  for (const View* v = this; v != nullptr; v = v->superview()) {
    if (v->appearanceDark_) return *v->appearanceDark_;
  }
  return window_ != nullptr ? window_->drawsDark() : DesktopAppearance::isDark();
}

void View::setNeedsDisplay(bool needs) {
  if (!needs) {
    dirty_ = {};
    return;
  }
  dirty_ = bounds_;
  markDisplayPending();
}

void View::setNeedsDisplayInRect(Rect rect) {
  const Rect clipped = rect.intersection(bounds_);
  if (clipped.isEmpty()) return;
  // One rectangle holds all the damage, so two small marks in opposite corners repaint everything
  // between them.
  dirty_ = dirty_.unionWith(clipped);
  markDisplayPending();
}

void View::markLayoutPending() {
  if (window_ != nullptr) window_->requestCycle();
}

void View::markDisplayPending() {
  if (window_ != nullptr) window_->requestCycle(!redrawsOnlyPixels_);
}

// A responder set explicitly wins over the superview, and the window follows only at the root.
Responder* View::nextResponder() const {
  if (Responder* next = Responder::nextResponder()) return next;
  if (superview_ != nullptr) return superview_;
  return window_;
}

}  // namespace orvane::platform
