// Two key codes the server's keymap leaves empty, given a dead acute and
// the compose key for the fixture's life, so that a test can start an
// input-method composition as a user does.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace orvane::testing {

class ComposingKeys {
 public:
  explicit ComposingKeys(Display* display) : display_(display) { map(XK_dead_acute, XK_Multi_key); }
  ~ComposingKeys() { map(NoSymbol, NoSymbol); }
  ComposingKeys(const ComposingKeys&) = delete;
  ComposingKeys& operator=(const ComposingKeys&) = delete;
  static constexpr KeyCode kDeadAcute = 250;
  static constexpr KeyCode kCompose = 251;

  void press(KeyCode code) {
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

 private:
  void map(KeySym dead, KeySym compose) {
    KeySym one[] = {dead};
    KeySym two[] = {compose};
    XChangeKeyboardMapping(display_, kDeadAcute, 1, one, 1);
    XChangeKeyboardMapping(display_, kCompose, 1, two, 1);
    XSync(display_, False);
  }
  Display* display_;
};

}  // namespace orvane::testing
