// A view of the window's tree, in AppKit's geometry: the frame is in the
// superview's coordinates, the bounds in the view's own, whose y grows up
// unless the view is flipped. A superview owns its subviews; the last
// subview is the front-most. Layout and drawing are requested with flags
// that the window's display cycle (Window::displayIfNeeded) honours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Accessibility.h"
#include "platform/appkit/Cursor.h"
#include "platform/appkit/Geometry.h"
#include "platform/appkit/Responder.h"
#include "platform/appkit/TrackingArea.h"
#include "platform/dispatch/ObserverList.h"

namespace orvane::iosurface {
struct Frame;
}

namespace orvane::platform {

class Layer;
class Window;
struct DraggingInfo;

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  enum class Ordering { above, below };

  explicit View(Rect frame = {});
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  void setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }
  void setFrameSize(Size size) { setFrame({frame_.origin, size}); }
  Rect bounds() const { return bounds_; }
  // Moves the bounds origin (what a clip view scrolls by); the size follows
  // the frame's.
  void setBoundsOrigin(Point origin);
  virtual bool isFlipped() const { return false; }

  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void addSubview(std::shared_ptr<View> view, Ordering ordering, const View* relativeTo);
  void removeFromSuperview();
  bool isDescendantOf(const View& ancestor) const;
  Window* window() const { return window_; }

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  // Hidden itself or below a hidden ancestor.
  bool isHiddenOrHasHiddenAncestor() const;

  // 0 to 1; applies to the view and everything below it.
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha);
  // Drawing of the view and its subviews stays inside its bounds unless
  // this is turned off.
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  // The clip's corners are rounded with this radius (0: square).
  double clipCornerRadius() const { return clipCornerRadius_; }
  void setClipCornerRadius(double radius);
  // A mask of one rectangle in the bounds: the view and its subviews show
  // only inside it; none shows them whole.
  const std::optional<Rect>& maskRect() const { return maskRect_; }
  void setMaskRect(std::optional<Rect> rect);
  // Colours (RGBA, lowest first) laid over the whole bounds under what the
  // view draws: the backend shows them as they are, so a view that only
  // fills itself holds no image of its size.
  const std::vector<std::array<double, 4>>& fillColors() const { return fillColors_; }
  void setFillColors(std::vector<std::array<double, 4>> colors);

  // A view that shows a frame of a terminal surface returns it here (held
  // by the view); the backend shows it over the view's bounds in place of
  // drawing. Call setNeedsDisplay() when it changes. By default, the
  // contents of the layer the view hosts.
  virtual iosurface::Frame* displayedFrame() const;

  // The layer a terminal surface presents its frames in, when the view
  // hosts one. The layer spans the bounds; contents that come or go mark
  // the view for display, a frame in place of another only asks the
  // window to show it.
  const std::shared_ptr<Layer>& layer() const { return layer_; }
  void setLayer(std::shared_ptr<Layer> layer);
  // Calls `observer` while the token is held, each time that layer shows a
  // frame of content it never showed (a cursor's blink shows the frames of
  // its two phases again): what watches a terminal's programs sleeps until
  // its screen changes.
  [[nodiscard]] std::shared_ptr<void> observeNewFrames(std::function<void()> observer) {
    return newFrameObservers_.add(std::move(observer));
  }
  // Tells those observers that what the view stands for changed while its
  // screen did not (a program told from its shell only after it drew).
  void announceNewContent() { newFrameObservers_.announce(); }

  // Between this view's bounds and another's; null is the window.
  Point convertPointFrom(Point point, const View* view) const;
  Point convertPointTo(Point point, const View* view) const;
  Rect convertRectFrom(Rect rect, const View* view) const;
  Rect convertRectTo(Rect rect, const View* view) const;

  // The front-most visible descendant (or this view) under `point`, given
  // in the superview's coordinates; null when the point is outside.
  virtual View* hitTest(Point point);

  // The pointer shapes over parts of the bounds; a later rectangle lies
  // over an earlier one. The window asks again when the pointer moves and
  // after Window::invalidateCursorRects.
  virtual std::vector<CursorRect> cursorRects() const { return {}; }
  // The regions whose owners hear the pointer enter, leave and move; the
  // window asks at every motion.
  virtual std::vector<TrackingArea> trackingAreas() const { return {}; }
  // The bounds cut to every ancestor's.
  Rect visibleRect() const;

  // Screen readers: the view as an element (a role other than none), a
  // press on it, and the parts of it that stand as elements of their own.
  virtual AccessibilityProperties accessibilityProperties() const { return {}; }
  virtual bool performAccessibilityPress() { return false; }
  virtual std::vector<AccessibilityElement> accessibilityElements() const { return {}; }
  // The desktop's controls below the view (a field, its buttons) as one
  // group of that name to a screen reader; empty for none. Set before the
  // controls first show.
  const std::string& controlGroupLabel() const { return controlGroupLabel_; }
  void setControlGroupLabel(std::string label) { controlGroupLabel_ = std::move(label); }
  // The tool tip at a point of the bounds; empty leaves it to the
  // superview.
  virtual std::string toolTipAt(Point /*point*/) const { return {}; }

  // Drops from other programs: whether the view takes what is dragged
  // over it, and taking it. The window offers a drag to the view under the
  // pointer, then to its ancestors.
  virtual bool acceptsDragging(const DraggingInfo& /*info*/) const { return false; }
  virtual bool performDragOperation(const DraggingInfo& /*info*/) { return false; }

  // The size the view would take within `proposal` (a dimension of
  // infinity: unbounded); by default the frame's size.
  virtual Size sizeThatFits(Size /*proposal*/) const { return frame_.size; }

  // The key-view loop, which Tab and Shift-Tab follow. A view takes part
  // when it can become key; the window orders those views column by
  // column, each top to bottom, then left to right, unless a view names
  // the one after it.
  virtual bool canBecomeKeyView() const;
  View* nextKeyView() const { return nextKeyView_.lock().get(); }
  void setNextKeyView(const std::shared_ptr<View>& view) { nextKeyView_ = view; }
  // The column of the loop that the view and the views inside it belong
  // to (a window's sidebar before its page); the enclosing view's when
  // none is given, the first column at the top.
  void setKeyViewColumn(int column) { keyViewColumn_ = column; }
  std::optional<int> keyViewColumn() const { return keyViewColumn_; }

  // Whether the view's own drawing and its native widgets resolve their
  // colours as on a dark background, as AppKit's appearance: the nearest
  // view at or above it that names one, else its window's. A view that
  // draws a background of its own names it.
  void setAppearanceDark(std::optional<bool> dark);
  bool effectiveAppearanceDark() const;
  // The effective appearance of the view changed.
  virtual void viewDidChangeEffectiveAppearance() {}

  bool needsLayout() const { return needsLayout_; }
  void setNeedsLayout(bool needs = true);
  bool needsDisplay() const { return !dirty_.isEmpty(); }
  void setNeedsDisplay(bool needs = true);
  void setNeedsDisplayInRect(Rect rect);
  // What drawing will cover, in the bounds' coordinates.
  Rect dirtyRect() const { return dirty_; }

  // The display cycle's steps: layout() places subviews, draw() paints
  // the dirty part of the bounds.
  virtual void layout() {}
  virtual void draw(const Rect& /*dirtyRect*/) {}
  // Whether draw() sets itself every pixel it paints (opaque paint, or a
  // clear of its own first) and may leave parts of the dirty rect as its
  // image holds them: the renderer then keeps the image there instead of
  // clearing the dirty rect before drawing.
  bool drawsOverItsImage() const { return drawsOverItsImage_; }
  void setDrawsOverItsImage(bool over) { drawsOverItsImage_ = over; }
  // Whether a drawing it asks for changes only its pixels, never a text,
  // role or place an assistive technology reads of the window: such a
  // drawing alone leaves the window's accessibles as they are.
  bool redrawsOnlyPixels() const { return redrawsOnlyPixels_; }
  void setRedrawsOnlyPixels(bool only) { redrawsOnlyPixels_ = only; }
  virtual void viewDidMoveToWindow() {}
  virtual void viewDidMoveToSuperview() {}
  // The view, or an ancestor of it while it is shown, was just hidden.
  virtual void viewDidHide() {}
  // The window came to show or stopped showing (ordered out or minimized);
  // a view passes it on to its subviews.
  virtual void viewDidChangeWindowOcclusion();
  // The window's backing scale factor changed.
  virtual void viewDidChangeBackingProperties() {}
  // The window got its backend (it was first shown): a view that hosts a
  // native widget places it now.
  virtual void viewDidChangeWindowBackend() {}
  virtual void resizeSubviewsWithOldSize(Size /*oldSize*/) {}

  Responder* nextResponder() const override;

 private:
  static void didHide(View& view);
  friend class Window;
  void setWindow(Window* window);
  void insertSubview(std::shared_ptr<View> view, size_t at);
  // A point of this view's bounds in window coordinates, and back.
  Point toWindow(Point point) const;
  Point fromWindow(Point point) const;
  void markLayoutPending();
  // Redraws the subtree and tells it of a new appearance.
  void appearanceDidChange();
  void markDisplayPending();

  std::optional<bool> appearanceDark_;
  Rect frame_;
  Rect bounds_;
  View* superview_ = nullptr;
  Window* window_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  bool hidden_ = false;
  bool clipsToBounds_ = true;
  bool drawsOverItsImage_ = false;
  bool redrawsOnlyPixels_ = false;
  double clipCornerRadius_ = 0;
  std::optional<Rect> maskRect_;
  std::vector<std::array<double, 4>> fillColors_;
  double alpha_ = 1;
  bool needsLayout_ = false;
  Rect dirty_;
  std::weak_ptr<View> nextKeyView_;
  std::optional<int> keyViewColumn_;
  std::shared_ptr<Layer> layer_;
  std::string controlGroupLabel_;
  ObserverList newFrameObservers_;
  uint64_t newestFrameSerial_ = 0;
};

}  // namespace orvane::platform
