// The pointer into the engine: presses, releases, moves and drags, the
// pointer leaving the pane, scrolling, and when a click shows the context
// menu. Positions go to the engine in points from the top-left corner.
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

using platform::MouseEvent;

namespace {

// Active in every window, not only the key one: on this desktop the
// window under the pointer hears it whether or not it has the keyboard
// (a click need not focus it), and its motion carries the modifiers held,
// so a link under a held Ctrl and a pointer that moves off it again show
// in a window behind the key one as in the key one.
constexpr uint32_t kInVisibleRectTracking = platform::kTrackingMouseEnteredAndExited |
                                            platform::kTrackingMouseMoved | platform::kTrackingActiveAlways |
                                            platform::kTrackingInVisibleRect;

plinket_input_mods_e engineMods(uint32_t flags) { return static_cast<plinket_input_mods_e>(terminalMods(flags)); }

}  // namespace

void TerminalView::updateTrackingAreas() {
  tracking_ = platform::TrackingArea{bounds(), kInVisibleRectTracking, this};
}

// The whole visible view, its motion the pointer's for hover and mouse
// reporting: the area the view installed.
std::vector<platform::TrackingArea> TerminalView::trackingAreas() const {
  if (!tracking_) return {};
  return {*tracking_};
}

std::vector<platform::CursorRect> TerminalView::cursorRects() const {
  const platform::Rect b = bounds();
  return {{b.origin.x, b.origin.y, b.size.width, b.size.height, pointerCursor_}};
}

void TerminalView::pointerMoved(const MouseEvent& event) {
  if (surface_ == nullptr) return;
  const platform::Point p = convertPointFrom(event.locationInWindow, nullptr);
  lastMousePoint_ = p;
  linkHoverCommandHeld_ = (event.modifierFlags & kLinkModifier) != 0;
  terminalSurfaceCalls().mouse_pos(surface_, p.x, bounds().size.height - p.y, engineMods(event.modifierFlags));
}

void TerminalView::sendButton(plinket_input_mouse_state_e state, plinket_input_mouse_button_e button,
                              uint32_t flags) {
  if (surface_ != nullptr) terminalSurfaceCalls().mouse_button(surface_, state, button, engineMods(flags));
}

// The engine must know the exact press position before the press.
void TerminalView::primaryPress(const MouseEvent& event, plinket_input_mouse_button_e button) {
  if (window() != nullptr) window()->makeFirstResponder(this);
  pointerMoved(event);
  sendButton(PLINKET_MOUSE_PRESS, button, event.modifierFlags);
}

void TerminalView::mouseDown(const MouseEvent& event) {
  acknowledgeNavigatorAttention();
  if (surface_ == nullptr) return;
  if (menuForEvent(event, false)) return;
  primaryPress(event, PLINKET_MOUSE_LEFT);
}

void TerminalView::mouseUp(const MouseEvent& event) {
  sendButton(PLINKET_MOUSE_RELEASE, PLINKET_MOUSE_LEFT, event.modifierFlags);
}

void TerminalView::rightMouseDown(const MouseEvent& event) {
  if (surface_ != nullptr) {
    if (window() != nullptr) window()->makeFirstResponder(this);
    pointerMoved(event);
    if (terminalSurfaceCalls().mouse_button(surface_, PLINKET_MOUSE_PRESS, PLINKET_MOUSE_RIGHT,
                                     engineMods(event.modifierFlags))) {
      return;
    }
  }
  menuForEvent(event, true);
}

void TerminalView::rightMouseUp(const MouseEvent& event) {
  sendButton(PLINKET_MOUSE_RELEASE, PLINKET_MOUSE_RIGHT, event.modifierFlags);
}

// Every button beyond the primary and secondary reaches the engine as the
// middle one.
void TerminalView::otherMouseDown(const MouseEvent& event) {
  if (surface_ == nullptr) return;
  primaryPress(event, PLINKET_MOUSE_MIDDLE);
}

void TerminalView::otherMouseUp(const MouseEvent& event) {
  sendButton(PLINKET_MOUSE_RELEASE, PLINKET_MOUSE_MIDDLE, event.modifierFlags);
}

void TerminalView::mouseMoved(const MouseEvent& event) { pointerMoved(event); }

// A drag with any button moves the pointer for the engine, which reports
// it to a program and places the release.
void TerminalView::mouseDragged(const MouseEvent& event) { pointerMoved(event); }

void TerminalView::rightMouseDragged(const MouseEvent& event) { pointerMoved(event); }

void TerminalView::otherMouseDragged(const MouseEvent& event) { pointerMoved(event); }

void TerminalView::mouseExited(const MouseEvent& /*event*/) { clearMouseHover(); }

void TerminalView::clearMouseHover() {
  if (surface_ == nullptr) return;
  lastMousePoint_.reset();
  terminalSurfaceCalls().mouse_pos(surface_, -1, -1, engineMods(environment_->currentModifierFlags()));
}

bool TerminalView::menuForEvent(const MouseEvent& event, bool secondaryButton) {
  if (!secondaryButton) {
    if ((event.modifierFlags & platform::kModifierControl) == 0) return false;
    // A program that tracks the mouse gets the Control-click itself.
    if (surface_ == nullptr || plinket_surface_mouse_captured(surface_)) return false;
    if (window() != nullptr) window()->makeFirstResponder(this);
    dismissLinkHoverPreview();
    // Whether a link is under the press, with the press's modifiers: a
    // window without the keyboard never heard Ctrl go down, and the engine
    // takes no new modifiers without a move, so the pointer leaves and
    // comes back for it.
    clearMouseHover();
    pointerMoved(event);
    if (overLink_) return false;
    // No release follows: the menu takes it, as with a secondary click.
    terminalSurfaceCalls().mouse_button(surface_, PLINKET_MOUSE_PRESS, PLINKET_MOUSE_RIGHT, engineMods(event.modifierFlags));
  }
  // The menu takes the release; unheard, the button would stay held for
  // the engine, which reports every later move to a program as a drag.
  sendButton(PLINKET_MOUSE_RELEASE, PLINKET_MOUSE_RIGHT, event.modifierFlags);
  showContextMenu(event);
  return true;
}

void TerminalView::scrollWheel(const platform::ScrollEvent& event) { scroll(event, ScrollMomentum::none); }

void TerminalView::scroll(const platform::ScrollEvent& event, ScrollMomentum momentum) {
  if (TerminalPanelHost* p = panel(); p != nullptr && p->panScroll(event, *this)) return;
  if (surface_ == nullptr) return;
  // Precise deltas are points and read small; a wheel's notches are not.
  const double multiplier = event.hasPreciseScrollingDeltas ? 2.0 : 1.0;
  const int32_t scrollMods = (event.hasPreciseScrollingDeltas ? 1 : 0) | (static_cast<int32_t>(momentum) << 1);
  terminalSurfaceCalls().mouse_scroll(surface_, event.deltaX * multiplier, event.deltaY * multiplier, scrollMods);
}

}  // namespace orvane
