// What the delegate's settings code asks of the running application: the
// desktop's display options, the settings window on the desktop with its
// dialogs, the go-to switcher's chrome and the windows' colours and
// appearance.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/DesktopSettingsAlerts.h"
#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/Screen.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/WindowBlur.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

// Answers the settings code's questions about the desktop and the windows, and builds the settings
// window. Display options and the question about protected files can each be answered by an
// installed function, which is asked before the desktop. Window lookups are passed on as closures
// over a weak delegate, so they find the window current when they run and give null once the
// delegate is gone.
AccessibilityDisplayOptions AppCommands::accessibilityOptions() const {
  if (displayOptions_) return displayOptions_();
  std::vector<double> scales;
  for (const platform::Screen& screen : platform::Screen::screens()) scales.push_back(screen.backingScaleFactor);
  // No desktop of this system asks for less transparency.
  return {.increaseContrast = platform::DesktopAppearance::isHighContrast(),
          .reduceTransparency = false,
          .lowResolution = AccessibilityDisplayOptions::isLowResolution(scales)};
}

void AppCommands::refreshGoToChromeColor() {
  // A switcher that is not on show is left alone.
  if (goToPanel_ && goToPanel_->isPresented()) goToPanel_->refreshChromeColor();
}

std::shared_ptr<SettingsWindowHost> AppCommands::makeSettingsWindow(SettingsController& controller) {
  auto delegate = delegate_.lock();
  SettingsWindowOptions options;
  options.panes = delegate ? delegate->settingsPanes() : nullptr;
  // The parent goes in as a function because the settings window does not exist yet at this point.
  options.alerts = desktopSettingsAlerts(settingsWindowParent());
  options.resources = platform::Bundle::main().resourcePath();
  options.desktop = {.translucency = platform::windowTranslucencyAvailable(),
                     .windowBlur = platform::windowBlurAvailable(),
                     .windowShadow = platform::windowShadowSwitchable(),
                     .secureKeyboard = platform::SecureKeyboardEntry::isAvailable()};
  // Evaluated on each call, so it gives the terminal window active at that time, or null if there
  // is none.
  options.openedOver = [weak = delegate_]() -> platform::Window* {
    const auto delegate = weak.lock();
    const auto active = delegate ? delegate->registry().activeTerminalWindow() : nullptr;
    return active.get();
  };
  return std::make_shared<SettingsWindowHost>(controller, std::move(options));
}

bool AppCommands::confirmProtected(const std::string& file, const std::string& changes) {
  if (protectedQuestion_) return protectedQuestion_(file, changes);
  return desktopSettingsAlerts(settingsWindowParent()).confirmProtected(file, changes);
}

std::function<platform::Window*()> AppCommands::settingsWindowParent() const {
  // The weak capture lets alerts keep this function without keeping the delegate alive.
  return [weak = delegate_]() -> platform::Window* {
    const auto delegate = weak.lock();
    return delegate ? delegate->shownSettingsWindow() : nullptr;
  };
}

std::optional<bool> AppCommands::windowIsDark(const TerminalWindow& window) const {
  switch (window.appearance()) {
    case TerminalWindow::Appearance::light:
      return false;
    case TerminalWindow::Appearance::dark:
      return true;
    case TerminalWindow::Appearance::system:
      // No value means that the window follows the system, which is different from a definite
      // light or dark.
      return std::nullopt;
  }
  // Reached only by a value outside the three enumerators, which is answered like the system
  // appearance.
  return std::nullopt;
}

std::optional<WindowSettings> AppCommands::windowSettings(const TerminalWindow* active) const {
  // A given window's own settings win. Passing null, as the delegate's engine settings do, asks
  // for the application-wide ones, which may be unset.
  if (active != nullptr) return active->settings();
  return windowSettings_;
}

}  // namespace orvane
