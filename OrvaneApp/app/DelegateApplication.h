// The desktop application as the delegate sees it: its key and main
// windows, its state and its modal questions. DesktopApplication is the
// desktop's; the delegate's tests give a stand-in with scripted answers.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "OrvaneApp/window/WindowRecords.h"


namespace orvane {

namespace platform {
class Window;
}  // namespace platform

class TerminalView;

// The application's state the delegate asks of the toolkit.
class DelegateApplication {
 public:
  virtual ~DelegateApplication() = default;
  virtual std::shared_ptr<TerminalWindow> keyWindow() const = 0;
  virtual std::shared_ptr<TerminalWindow> mainWindow() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isDark() const = 0;
  // The desktop itself is ending the session (logging out, shutting down).
  virtual bool systemIsQuitting() const = 0;
  // Asks to quit: the delegate's should-terminate answer, then the end.
  virtual void terminate() = 0;
  virtual void beep() = 0;
  virtual void activateIgnoringOtherApps() = 0;
  virtual std::optional<double> mainScreenScale() const = 0;
  // Whether the key window's focused widget takes typed text.
  virtual bool editingText() const = 0;
  // Sends an action along the responder chain, from `terminal` when one is
  // given; true when something performed it.
  virtual bool sendAction(std::string_view selector, TerminalView* terminal) = 0;
  // A modal alert with the action's button and "Cancel" over `parent` (the
  // window it is about; none for the key window); true for the action.
  virtual bool confirm(const std::string& title, const std::string& detail, const std::string& action,
                       platform::Window* parent) = 0;
  // Asks the desktop to open a URL; false when nothing handles it.
  virtual bool openURL(std::string_view url) = 0;
  // A modal alert over `parent` (the window it is about; none for the key
  // window); the index of the button that ended it.
  virtual size_t alert(const std::string& message, const std::string& detail,
                       const std::vector<std::string>& buttons, platform::Window* parent) = 0;
  // The quit question over `parent`: an alert with a checkbox "Restore
  // terminal output when Orvane reopens"; answers (confirmed, checked).
  virtual std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail,
                                          const std::string& action, bool checked, platform::Window* parent) = 0;
};

}  // namespace orvane
