// The switcher's floating panel and its search field. The panel takes the
// keyboard without becoming the main window, and offers every key
// equivalent to the switcher first. The desktop may not let a program
// place its windows (Wayland), so the frame the switcher computes for the
// panel is kept here, where the desktop's answer cannot move it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/appkit/TextField.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"

namespace orvane {

class GoToPanel : public platform::Window {
 public:
  static constexpr platform::Size kInitialSize{720, 360};

  GoToPanel() : platform::Window({{0, 0}, kInitialSize}) {}

  bool canBecomeKeyWindow() const override { return true; }
  bool performKeyEquivalent(const platform::KeyEvent& event) override {
    if (keyEquivalent && keyEquivalent(event)) return true;
    return platform::Window::performKeyEquivalent(event);
  }
  bool windowShouldClose() override { return shouldClose ? shouldClose() : true; }
  void windowDidResignKey() override {
    if (onResignKey) onResignKey();
  }
  void windowDidBecomeKey() override {
    if (onBecomeKey) onBecomeKey();
  }
  void sendEvent(const platform::Event& event) override {
    const bool outer = std::exchange(routing_, true);
    platform::Window::sendEvent(event);
    routing_ = outer;
  }
  // Whether the event being dispatched came to this panel: the desktop
  // may hand the panel the keyboard while keys typed before it are still
  // on their way to the window that had it.
  bool routingEvent() const { return routing_; }

  std::function<bool(const platform::KeyEvent&)> keyEquivalent;
  std::function<bool()> shouldClose;
  std::function<void()> onResignKey;
  std::function<void()> onBecomeKey;
  // Screen coordinates, y upward, as the switcher placed it.
  platform::Rect frame{{0, 0}, kInitialSize};

 private:
  bool routing_ = false;
};

// The search text being edited: the desktop's text field, without a frame,
// in the switcher's large type.
class GoToSearchField : public platform::TextField {
 public:
  GoToSearchField() {
    setBordered(false);
    setFont({20});
    setAccessibilityLabel("Search Orvane");
  }
  // The program's text, with the insertion point after it.
  void setText(std::string value) {
    setStringValue(std::move(value));
    setSelection({std::string::npos, 0});
  }
  const std::string& text() const { return stringValue(); }
};

}  // namespace orvane
