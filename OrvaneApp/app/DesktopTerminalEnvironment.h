// What terminal views read of the running desktop: the window's key state,
// scale and monitor, whether the application is active, the modifier keys
// held, the light or dark appearance, the input method, the clipboard,
// pointer shapes, the alert sound, the application's text prompt and
// alert, the main menu's keys, opening links, screen readers, and the
// desktop's speech service.
#pragma once

#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

// Links opened through the desktop's default applications.
class DesktopLinks final : public TerminalLinkDesktop {
 public:
  bool open(const std::string& url) override;
  std::optional<std::string> applicationFor(const std::string& url) override;
  void showInFileManager(const std::string& url) override;
  // In the desktop's file previewer; where none answers, the file opens.
  void quickLook(const std::string& url) override;
  void beep() override;
  size_t alert(const std::string& message, const std::string& information, const std::vector<std::string>& buttons,
               bool warning, platform::Window* parent) override;
  bool isFolder(const std::string& url) override;
};

class DesktopTerminalEnvironment final : public TerminalViewEnvironment {
 public:
  bool isKeyWindow(const platform::Window& window) const override { return window.isKeyWindow(); }
  double backingScaleFactor(const platform::Window& window) const override { return window.backingScaleFactor(); }
  // The desktop's monitor of the window, counted from 1.
  std::optional<uint32_t> screenNumber(const platform::Window& window) const override {
    return window.monitorNumber();
  }
  bool applicationIsActive() const override;
  uint32_t currentModifierFlags() const override;
  bool darkAppearance() const override;
  // Keys reach the key window, so its input method interprets them.
  platform::InputMethod& inputMethod() const override;
  // The desktop's clipboard.
  platform::Pasteboard& pasteboard() const override { return platform::Pasteboard::general(); }
  TerminalLinkDesktop* linkDesktop() const override { return &links_; }
  void invalidateCursorRects(platform::View& view) override;
  void setCursor(platform::View& view, platform::Cursor cursor) override;
  void beep() override;
  bool startSpeaking(std::string_view text) override;
  void stopSpeaking() override;
  bool isSpeaking() const override;
  // The application the desktop gives dict: addresses (RFC 2229).
  bool canLookUp() const override;
  bool lookUp(std::string_view word) override;
  void bringForward(platform::Window& window) override;
  std::optional<std::string> promptForText(const std::string& message, const std::string& detail,
                                           const std::string& text, const std::string& action,
                                           platform::Window* parent) override;
  // GTK carries a view's text to screen readers in a text view of its own
  // (AccessibleText.h), whose changes it announces: the view's window
  // brings that text view up to date at once.
  void postAccessibilityNotification(platform::View& view, AccessibilityNotification kind) override;
  void alertAndExit(std::string_view message, std::string_view information, platform::Window* parent) override;

 private:
  mutable DesktopLinks links_;
};

}  // namespace orvane
