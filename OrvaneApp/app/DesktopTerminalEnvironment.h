// What terminal views read of the running desktop: the window's key state
// and scale, whether the application is active, the light or dark
// appearance, the input method, pointer shapes, the alert sound, the
// application's text prompt, the main menu's keys, opening links, and the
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
  // The desktop has no quick look: the file opens instead.
  void quickLook(const std::string& url) override { open(url); }
  void beep() override;
  size_t alert(const std::string& message, const std::string& information, const std::vector<std::string>& buttons,
               bool warning) override;
  bool isFolder(const std::string& url) override;
};

class DesktopTerminalEnvironment final : public TerminalViewEnvironment {
 public:
  bool isKeyWindow(const platform::Window& window) const override { return window.isKeyWindow(); }
  double backingScaleFactor(const platform::Window& window) const override { return window.backingScaleFactor(); }
  bool applicationIsActive() const override;
  bool darkAppearance() const override;
  // Keys reach the key window, so its input method interprets them.
  platform::InputMethod& inputMethod() const override;
  TerminalLinkDesktop* linkDesktop() const override { return &links_; }
  void invalidateCursorRects(platform::View& view) override;
  void setCursor(platform::Cursor cursor) override;
  void beep() override;
  bool startSpeaking(std::string_view text) override;
  void stopSpeaking() override;
  bool isSpeaking() const override;
  // The application the desktop gives dict: addresses (RFC 2229).
  bool canLookUp() const override;
  bool lookUp(std::string_view word) override;
  void bringForward(platform::Window& window) override;
  std::optional<std::string> promptForText(const std::string& message, const std::string& detail,
                                           const std::string& text, const std::string& action) override;
  bool performMenuKeyEquivalent(const platform::KeyEvent& event) override;

 private:
  mutable DesktopLinks links_;
};

}  // namespace orvane
