// The application delegate's view of the running desktop application: its
// key and main windows as the delegate's terminal windows, whether it is
// active, and its modal questions as the desktop's alerts.
#pragma once

#include "OrvaneApp/app/DelegateApplication.h"

namespace orvane {

class DesktopApplication final : public DelegateApplication {
 public:
  std::shared_ptr<TerminalWindow> keyWindow() const override;
  std::shared_ptr<TerminalWindow> mainWindow() const override;
  // Also before any window was shown: a start by the user is an
  // activation, and the first window is owed to it.
  bool isActive() const override;
  // The desktop's appearance as libadwaita's style manager follows it.
  bool isDark() const override;
  bool systemIsQuitting() const override;
  void terminate() override;
  void beep() override;
  void activateIgnoringOtherApps() override;
  std::optional<double> mainScreenScale() const override;
  // A text field of the key window has the keyboard.
  bool editingText() const override;
  bool sendAction(std::string_view selector, TerminalView* terminal) override;
  bool confirm(const std::string& title, const std::string& detail, const std::string& action,
               platform::Window* parent) override;
  bool openURL(std::string_view url) override;
  size_t alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons,
               platform::Window* parent) override;
  std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail, const std::string& action,
                                  bool checked, platform::Window* parent) override;

  static constexpr const char* kRestoreOutputTitle = "Restore terminal output when Orvane reopens";
};

}  // namespace orvane
