// The switcher's floating panel and its search field. The panel takes the
// keyboard without becoming the main window, and offers every key
// equivalent to the switcher first. The desktop may not let a program
// place its windows (Wayland), so the frame the switcher computes for the
// panel is kept here for the backend to apply where it can.
#pragma once

#include <functional>
#include <string>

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

  std::function<bool(const platform::KeyEvent&)> keyEquivalent;
  std::function<bool()> shouldClose;
  std::function<void()> onResignKey;
  // Screen coordinates, y upward, as the switcher placed it.
  platform::Rect frame{{0, 0}, kInitialSize};
};

// The search text being edited: its text, the selection as byte offsets
// into it, and whether an input method is composing.
class GoToSearchField : public platform::View {
 public:
  bool acceptsFirstResponder() const override { return true; }
  void setText(std::string value) {
    text = std::move(value);
    selectionStart = text.size();
    selectionLength = 0;
  }
  bool caretAtEnd() const { return selectionLength == 0 && selectionStart >= text.size(); }
  bool isFlipped() const override { return true; }
  void draw(const platform::Rect& dirtyRect) override;

  std::string text;
  size_t selectionStart = 0;
  size_t selectionLength = 0;
  bool hasMarkedText = false;
  std::string placeholder;
  std::string accessibilityLabel = "Search Orvane";
};

}  // namespace orvane
