// A window of the view tree: its content view, the first responder, the
// display cycle that runs once per main-loop turn (pending layouts top
// down, then drawing of what is dirty, back to front), event routing in
// AppKit's order, and key-window state. A backend (WindowBackend.h) shows
// it on screen; without one the window is a model only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/TextInputClient.h"
#include "platform/appkit/View.h"
#include "platform/appkit/WindowBackend.h"

namespace orvane::platform {

class Window : public Responder {
 public:
  // `contentRect` in screen coordinates; the content view fills it.
  explicit Window(Rect contentRect);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Every window alive, oldest first.
  static const std::vector<Window*>& windows();
  // The window that receives keys, or null.
  static Window* keyWindow();
  // The window last asked to become key while the desktop has not yet
  // made it key, or null.
  static Window* keyWindowRequested();
  // The key window, or while there is none, the window asked to become
  // it: the desktop hands it the keyboard a moment after the request, where
  // the commands it was asked for run now.
  static Window* keyWindowOrRequested();

  View* contentView() const { return contentView_.get(); }
  void setContentView(std::shared_ptr<View> view);
  Rect contentRect() const { return contentRect_; }
  // A rectangle in the window's coordinates, on screen.
  Rect convertRectToScreen(Rect inWindow) const {
    return inWindow.offsetBy(contentRect_.minX(), contentRect_.minY());
  }
  void setContentSize(Size size);
  // Where the content stands on screen. The desktop may not let a window
  // place itself (Wayland), so this moves the model only.
  void setContentOrigin(Point origin) { contentRect_.origin = origin; }
  // Asks the desktop to put the content's bottom-left corner at a screen
  // point, now or once the window shows; the model's origin follows at
  // once, and the backend reports where the content really landed.
  void setFrameOrigin(Point origin);
  // The backend's report of where the desktop put the content.
  void contentOriginDidChange(Point origin);
  // Whether the program put the window at a place of its own.
  bool isPlaced() const { return placed_; }
  // An alert shown over the window holds the token for as long as it
  // shows; the window has a sheet while any token lives.
  std::shared_ptr<void> attachSheet();
  bool showsSheet() const { return *sheets_ > 0; }
  // Puts the content in the middle of the visible frame of its screen
  // (of the main screen before it shows), as AppKit's center does.
  void center();
  // Puts the content's middle on the middle of another window's content,
  // kept inside that window's screen.
  void centerOver(const Window& parent);
  // Set by the window's owner: told after the desktop moved or resized
  // the content.
  std::function<void()> onMove;
  std::function<void()> onResize;
  // Before the desktop is asked for full screen or out of it: what arrives
  // until its answer belongs to the change, not to the windowed frame.
  std::function<void()> onWillEnterFullScreen;
  std::function<void()> onWillExitFullScreen;
  // Set by the window's owner: told around the backend's fit of a window
  // larger than its screen (when first shown, or after a change of scale),
  // which the desktop may make itself: the will-step before the window may
  // change size, the did-step once it has the size it keeps.
  std::function<void()> onWillFitScreen;
  std::function<void()> onDidFitScreen;

  // The window this one belongs to, as a panel belongs to the window it
  // was opened over: the desktop keeps it above that one and moves it
  // along. None for a window that stands alone; a parent that goes away
  // leaves it alone.
  Window* transientFor() const { return transientFor_; }
  void setTransientFor(Window* parent);

  // The appearance the window's drawn views resolve their colours in, as
  // AppKit's window appearance: the owner's choice, else the desktop's.
  // A change redraws every view of the window.
  bool drawsDark() const;
  void setDarkAppearance(std::optional<bool> dark);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);

  // Whether the window has a title bar and borders, as AppKit's titled
  // style: without them it is its content alone.
  bool isDecorated() const { return decorated_; }
  void setDecorated(bool decorated);

  // The application's main menu as a menu bar above the content.
  bool showsMainMenu() const { return showsMainMenu_; }
  void setShowsMainMenu(bool shows);
  // The application's main menu was replaced.
  void mainMenuChanged();

  Responder* firstResponder() const { return firstResponder_; }
  // What interprets keys for the window's text input clients: the
  // desktop's input method on a display, else the plain one.
  InputMethod& inputMethod() const;
  // False when the current first responder refuses to resign or the new
  // one refuses to become first; null makes the window itself first.
  bool makeFirstResponder(Responder* responder);

  // Showing and hiding. The first order-front realises the window when a
  // backend factory is installed.
  void makeKeyAndOrderFront();
  void orderFront();
  void orderOut();
  bool isVisible() const { return visible_; }
  // Nothing of it shows: ordered out or minimized.
  bool isOccluded() const { return !visible_ || miniaturized_; }
  // Set by the window's owner: told each time the window comes on screen,
  // its backend realised.
  std::function<void()> onOrderOnScreen;
  // What the close button does: asks windowShouldClose, then closes.
  void performClose();
  void close();
  virtual bool windowShouldClose() { return true; }
  // Told first when the window closes, by whatever closes it.
  virtual void windowWillClose() {}
  // A panel's Escape: a plain Escape that no key equivalent took closes the
  // window as its close button does, wherever the focus is in it, unless an
  // input method is composing there.
  void setClosesOnEscape(bool closes) { closesOnEscape_ = closes; }
  bool closesOnEscape() const { return closesOnEscape_; }
  WindowBackend* backend() const { return backend_.get(); }

  // Device pixels per unit of the screen the window is on; before it is
  // shown, of the desktop's screens (1 without a display), so that a frame
  // kept at another scale is placed at this one. The backend reports a
  // change.
  double backingScaleFactor() const;
  void backingPropertiesDidChange();
  virtual void windowDidChangeBackingProperties() {}

  // Full screen, zoomed (maximised) and minimised are asked of the
  // desktop, which may refuse; the state follows its answer. A headless
  // window takes every request as granted.
  void toggleFullScreen();
  bool isFullScreen() const { return fullScreen_; }
  void zoom();
  bool isZoomed() const { return zoomed_; }
  // Hands the window to the desktop to move with the pointer, from the
  // press being handled on: AppKit's performWindowDrag. A headless window
  // stays.
  void performDrag();
  void miniaturize();
  void deminiaturize();
  bool isMiniaturized() const { return miniaturized_; }
  Size contentMinSize() const { return contentMinSize_; }
  void setContentMinSize(Size size);
  // Whether the desktop lets the user change the window's size.
  bool isResizable() const { return resizable_; }
  void setResizable(bool resizable);
  // Whether the content view paints every pixel of the window opaque: the
  // window then draws no background of its own under it.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque);
  virtual void windowDidEnterFullScreen() {}
  virtual void windowDidExitFullScreen() {}
  virtual void windowDidMiniaturize() {}
  virtual void windowDidDeminiaturize() {}
  // The backend's reports of the desktop's answers.
  void fullScreenDidChange(bool fullScreen);
  void zoomDidChange(bool zoomed) { zoomed_ = zoomed; }
  void miniaturizedDidChange(bool miniaturized);

  bool isKeyWindow() const { return keyWindow() == this; }
  virtual bool canBecomeKeyWindow() const { return true; }
  // Called by the backend when the desktop activates or deactivates the
  // window.
  void becomeKeyWindow();
  void resignKeyWindow();
  virtual void windowDidBecomeKey() {}
  virtual void windowDidResignKey() {}
  // Runs `observer` each time the window resigns key, for as long as the
  // returned token lives.
  [[nodiscard]] std::shared_ptr<void> observeResignKey(std::function<void()> observer);

  // The desktop's monitor the window shows on, counted from 1; none
  // without a backend or a monitor.
  std::optional<uint32_t> monitorNumber() const { return backend_ ? backend_->monitorNumber() : std::nullopt; }
  // A view's text for screen readers changed (AccessibleText.h).
  void accessibleTextChanged(View& view) {
    if (backend_) backend_->accessibleTextChanged(view);
  }

  // The visible frame of the screen the window is on (screen coordinates,
  // without the desktop's panels); none without a screen.
  std::optional<Rect> screenVisibleFrame() const { return screenVisibleFrame_; }
  void setScreenVisibleFrame(std::optional<Rect> frame) { screenVisibleFrame_ = frame; }

  // Runs pending layouts and draws dirty views; true when a view drew or
  // a view's new frame is to be shown (a pass of layouts that moved
  // nothing leaves the window's pixels as they were).
  bool displayIfNeeded();
  bool needsDisplayCycle() const { return needsCycle_; }
  // Whether the cycle due lays out or draws views, rather than only
  // showing their new frames.
  bool needsLayoutOrDrawing() const { return needsWalk_; }
  // Grows whenever a view asks for layout or display: while it stays the
  // same the views' places, clips and kinds of content are as they were
  // (only the frames they show may be new).
  uint64_t treeChanges() const { return treeChanges_; }
  // Whether a cycle asked for since the last call may have changed what an
  // assistive technology reads (a layout, a new frame, a drawing of a view
  // other than one that redraws only pixels); resets it.
  bool takeReadableChange() { return std::exchange(readableChange_, false); }
  // Runs pending layouts now, as the next cycle would, so that views learn
  // their sizes before the window is first drawn.
  void layoutIfNeeded();

  // The deepest visible view under a point of window coordinates.
  View* hitTest(Point locationInWindow) const;
  // The view that takes a drag from another program at its point: the
  // one under it or its nearest ancestor that accepts; none refuses it.
  View* draggingDestination(const DraggingInfo& info) const;
  bool performDrop(const DraggingInfo& info);

  // Event routing. A button press goes to the view under the pointer
  // (which becomes first responder on a left press if it accepts) and
  // captures the drags and the release that follow; motion without a
  // button goes to the first responder when the window accepts it;
  // scrolling to the view under the pointer; keys, after the window's
  // key equivalents, to the first responder.
  void sendMouseDown(const MouseEvent& event);
  void sendMouseDragged(const MouseEvent& event);
  void sendMouseUp(const MouseEvent& event);
  void sendMouseMoved(const MouseEvent& event);
  void sendMouseEntered(const MouseEvent& event);
  void sendMouseExited(const MouseEvent& event);
  void sendScrollWheel(const ScrollEvent& event);
  // Gestures go to the view under them, as scrolling does.
  void sendMagnify(const GestureEvent& event);
  void sendSwipe(const GestureEvent& event);
  // False when the key was left to the native widget of the first
  // responder (Responder::passesKeyToNativeWidget): the backend lets the
  // desktop deliver it there.
  bool sendKeyDown(const KeyEvent& event);
  // A menu popped up from a press takes that press along: no drag or
  // release of it reaches the view that was pressed, and the menu shows
  // once the press is released.
  void showMenuForPress(std::function<void()> show);
  bool sendKeyUp(const KeyEvent& event);
  void sendFlagsChanged(const KeyEvent& event);
  // Any event: the application's local monitors see it first, then it
  // is routed as above while it is the current event. A window that
  // takes some events before its views overrides this and calls it for
  // the rest.
  virtual void sendEvent(const Event& event);
  // Offered every key-down first; true when it handled the key.
  virtual bool performKeyEquivalent(const KeyEvent& /*event*/) { return false; }
  // The end of the responder chain: Tab and Shift-Tab move along the
  // key-view loop, and the key of a main-menu item that was disabled when
  // offered sounds the beep.
  void keyDown(const KeyEvent& event) override;
  bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }

  // The views that can become key, in the loop's order: top to bottom,
  // then left to right, in window coordinates. The loop is computed anew
  // each time, so it follows every change of the tree.
  std::vector<View*> keyViewLoop() const;
  // The key view after or before `view` (which need not be one itself):
  // the view it names as next when that one can become key, else its
  // neighbour in the loop; null when no view can become key.
  View* keyViewFollowing(const View& view) const;
  View* keyViewPreceding(const View& view) const;
  // Makes the next or previous key view, from the first responder (the
  // first or last of the loop when there is none), the first responder.
  void selectNextKeyView();
  void selectPreviousKeyView();
  void selectKeyViewFollowingView(const View& view);
  void selectKeyViewPrecedingView(const View& view);
  void setAcceptsMouseMovedEvents(bool accepts) { acceptsMouseMoved_ = accepts; }
  bool isMouseInside() const { return mouseInside_; }
  // Where the pointer last was over the window, in its coordinates; none
  // once it left.
  std::optional<Point> pointerLocation() const { return pointer_; }

  // Pointer shapes. As the pointer moves, the cursor rectangles of the
  // view under it (or of its nearest ancestor that has any) decide the
  // shape; setCursor shows one until they next decide another.
  void setCursor(Cursor cursor);
  Cursor cursor() const { return shownCursor_; }
  // A view's rectangles changed: the shape under the pointer is decided
  // again.
  void invalidateCursorRects(View& view);
  // Hidden until the pointer next moves (as while typing), or until
  // shown again.
  void hideCursorUntilMouseMoves();
  void unhideCursor();
  bool isCursorHidden() const { return cursorHidden_; }
  // The shape the rectangles give at a point of window coordinates.
  Cursor cursorAt(Point locationInWindow) const;

  // The backend's report of a size the user gave the window.
  void contentSizeDidChange(Size size);

  // The views leave the window now: a subclass calls it first in its
  // destructor when its views use its members as they leave.
  void detachViews();

 private:
  // A key window going out makes another of the application's key.
  void handKeyOn();
  // Tells every view of the window that isOccluded() changed.
  void occlusionDidChange(bool wasOccluded);
  friend class View;
  void viewRemoved(View& view);
  // `readable`: what an assistive technology reads of the window may change.
  void requestCycle(bool readable = true);
  // A cycle that only shows a view's new frame: no layout or drawing.
  // `readable`: the frame is new, not one shown before.
  void requestFrameCycle(bool readable);
  void layoutTree(View& view);
  bool drawTree(View& view, Rect inherited);  // true when a view drew
  Responder* mouseTarget(const MouseEvent& event) const;
  void route(const Event& event);
  // The pointer's road through the tracking areas and cursor rectangles
  // (WindowPointer.cpp).
  enum class PointerStep : uint8_t { moved, dragged, entered, exited, released };
  void pointerStep(const MouseEvent& event, PointerStep step);
  void trackAreas(const MouseEvent& event, PointerStep step);
  void showCursor(Cursor cursor);

  Rect contentRect_;
  // Shared with the tokens, which may outlive the window.
  std::shared_ptr<size_t> sheets_ = std::make_shared<size_t>(0);
  Window* transientFor_ = nullptr;
  std::optional<bool> darkAppearance_;
  bool resolvedDark_ = false;
  std::shared_ptr<View> contentView_;
  Responder* firstResponder_ = nullptr;
  std::string title_;
  bool decorated_ = true;
  bool showsMainMenu_ = false;
  bool needsCycle_ = false;
  bool needsWalk_ = false;  // layouts or drawing, not only new frames
  bool newFrames_ = false;  // a view's new frame waits to be shown
  bool readableChange_ = false;
  uint64_t treeChanges_ = 0;
  bool visible_ = false;
  bool acceptsMouseMoved_ = false;
  bool mouseInside_ = false;
  bool keyLeftToNative_ = false;
  bool closesOnEscape_ = false;
  bool fullScreen_ = false;
  // The content's size when the program asked for full screen.
  std::optional<Size> windowedSize_;
  bool zoomed_ = false;
  bool miniaturized_ = false;
  // The program placed the window: the backend puts it there once shown.
  bool placed_ = false;
  Size contentMinSize_;
  bool resizable_ = true;
  bool opaque_ = false;
  std::unique_ptr<WindowBackend> backend_;
  // The view that took the last press, until its release.
  std::weak_ptr<View> mouseCapture_;
  std::vector<std::weak_ptr<std::function<void()>>> resignKeyObservers_;
  // The tracking areas the pointer is in: a view and the index of its area.
  std::vector<std::pair<std::weak_ptr<View>, size_t>> insideAreas_;
  std::optional<Point> pointer_;
  Cursor rectCursor_ = Cursor::arrow;
  Cursor shownCursor_ = Cursor::arrow;
  bool cursorHidden_ = false;
  std::optional<Rect> screenVisibleFrame_;
};

}  // namespace orvane::platform
