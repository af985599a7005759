// The responder chain: an event a responder does not handle goes to its
// next responder (a view's superview, the content view's window), and one
// that reaches the end of the chain is dropped.
#pragma once

#include "platform/appkit/Event.h"

namespace orvane::platform {

class Responder {
 public:
  virtual ~Responder() = default;

  virtual Responder* nextResponder() const { return next_; }
  void setNextResponder(Responder* next) { next_ = next; }

  virtual bool acceptsFirstResponder() const { return false; }
  // Asked when the window makes this responder first, or another one.
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }
  // True when a key-down aimed at this responder belongs to a native
  // widget that has the desktop's focus (a text field's typing): the
  // window's key equivalents still see it first, then it goes to the
  // widget instead of down the responder chain.
  virtual bool passesKeyToNativeWidget(const KeyEvent& /*event*/) const { return false; }

  // Each passes the event on unless overridden.
  virtual void mouseDown(const MouseEvent& event) { forward(&Responder::mouseDown, event); }
  virtual void mouseUp(const MouseEvent& event) { forward(&Responder::mouseUp, event); }
  virtual void mouseDragged(const MouseEvent& event) { forward(&Responder::mouseDragged, event); }
  virtual void mouseMoved(const MouseEvent& event) { forward(&Responder::mouseMoved, event); }
  virtual void rightMouseDown(const MouseEvent& event) { forward(&Responder::rightMouseDown, event); }
  virtual void rightMouseUp(const MouseEvent& event) { forward(&Responder::rightMouseUp, event); }
  virtual void rightMouseDragged(const MouseEvent& event) { forward(&Responder::rightMouseDragged, event); }
  virtual void otherMouseDown(const MouseEvent& event) { forward(&Responder::otherMouseDown, event); }
  virtual void otherMouseUp(const MouseEvent& event) { forward(&Responder::otherMouseUp, event); }
  virtual void otherMouseDragged(const MouseEvent& event) { forward(&Responder::otherMouseDragged, event); }
  // The pointer crossing into or out of the responder's area.
  virtual void mouseEntered(const MouseEvent& event) { forward(&Responder::mouseEntered, event); }
  virtual void mouseExited(const MouseEvent& event) { forward(&Responder::mouseExited, event); }
  virtual void scrollWheel(const ScrollEvent& event) { forward(&Responder::scrollWheel, event); }
  virtual void magnify(const GestureEvent& event) { forward(&Responder::magnify, event); }
  virtual void swipe(const GestureEvent& event) { forward(&Responder::swipe, event); }
  virtual void keyDown(const KeyEvent& event) { forward(&Responder::keyDown, event); }
  virtual void keyUp(const KeyEvent& event) { forward(&Responder::keyUp, event); }
  virtual void flagsChanged(const KeyEvent& event) { forward(&Responder::flagsChanged, event); }

 private:
  template <typename E>
  void forward(void (Responder::*handler)(const E&), const E& event) {
    if (Responder* next = nextResponder()) (next->*handler)(event);
  }

  Responder* next_ = nullptr;
};

}  // namespace orvane::platform
