/*
 * Answers the delegate's questions by asking the platform layer afresh on each call, so nothing is
 * cached between calls and a result can be out of date once windows change. Window lookups start
 * from the key window and fall back where they have something to fall back to. The three modal
 * questions build an alert, run it over the given parent and read the index of the pressed button.
 */
#include "OrvaneApp/app/DesktopApplication.h"

#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"

namespace orvane {

using platform::Alert;
using platform::Window;

std::shared_ptr<TerminalWindow> DesktopApplication::keyWindow() const {
  return TerminalWindow::of(Window::keyWindowOrRequested());
}

std::shared_ptr<TerminalWindow> DesktopApplication::mainWindow() const {
  if (auto key = keyWindow()) return key;
  return TerminalWindow::front();
}

// With the platform inactive, one visible window is enough for false; an empty list, or one of
// hidden windows alone, gives true.
bool DesktopApplication::isActive() const {
  if (platform::Application::shared().isActive()) return true;
  for (const Window* window : Window::windows()) {
    if (window->isVisible()) return false;
  }
  return true;
}

bool DesktopApplication::systemIsQuitting() const { return platform::Application::shared().isSessionEnding(); }

void DesktopApplication::terminate() { platform::Application::shared().terminate(); }

void DesktopApplication::beep() { platform::Workspace::beep(); }

void DesktopApplication::activateIgnoringOtherApps() { platform::Application::shared().activate(); }

// The key window's scale wins, then that of the first visible window in list order; with neither
// there is no scale to give, rather than a guessed 1.0.
std::optional<double> DesktopApplication::mainScreenScale() const {
  if (const Window* key = Window::keyWindow()) return key->backingScaleFactor();
  for (const Window* window : Window::windows()) {
    if (window->isVisible()) return window->backingScaleFactor();
  }
  return std::nullopt;
}

bool DesktopApplication::editingText() const {
  const Window* key = Window::keyWindow();
  return key != nullptr && dynamic_cast<const platform::TextField*>(key->firstResponder()) != nullptr;
}

bool DesktopApplication::isDark() const { return platform::DesktopAppearance::isDark(); }

// A given terminal's answer is final, even when false. Without one, the key window's first
// responder gets the action, provided it is a TerminalView; a text field there, or no window,
// gives false.
bool DesktopApplication::sendAction(std::string_view selector, TerminalView* terminal) {
  if (terminal != nullptr) return terminal->performAction(selector);
  const Window* key = Window::keyWindowOrRequested();
  auto* view = key != nullptr ? dynamic_cast<TerminalView*>(key->firstResponder()) : nullptr;
  return view != nullptr && view->performAction(selector);
}

bool DesktopApplication::confirm(const std::string& title, const std::string& detail, const std::string& action,
                                 Window* parent) {
  Alert alert;
  alert.messageText = title;
  alert.informativeText = detail;
  alert.buttons = {action, "Cancel"};
  // Buttons count from 0 in the order listed, so 0 is the action and "Cancel" is 1.
  return alert.runModal(parent) == 0;
}

bool DesktopApplication::openURL(std::string_view url) { return platform::Workspace::openURL(std::string(url)); }

size_t DesktopApplication::alert(const std::string& message, const std::string& detail,
                                 const std::vector<std::string>& buttons, Window* parent) {
  Alert alert;
  alert.messageText = message;
  alert.informativeText = detail;
  alert.buttons = buttons;
  return alert.runModal(parent);
}

std::pair<bool, bool> DesktopApplication::askToQuit(const std::string& title, const std::string& detail,
                                                    const std::string& action, bool checked, Window* parent) {
  Alert alert;
  alert.messageText = title;
  alert.informativeText = detail;
  alert.buttons = {action, "Cancel"};
  alert.checkboxTitle = kRestoreOutputTitle;
  alert.checkboxChecked = checked;
  // The alert has to run before its checkbox is read for the result. The box's state is returned
  // on Cancel too, so callers must look at the first value before acting on the second.
  const bool confirmed = alert.runModal(parent) == 0;
  return {confirmed, alert.checkboxChecked};
}

}  // namespace orvane
