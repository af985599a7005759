// The settings the application applies itself, which the engine never
// sees: each taken as its stored text and applied at once, to the open
// windows, the terminals' shared settings, the sizes of new panes and the
// icon.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/HostSetting.h"
#include "OrvaneApp/ui/AppIcon.h"

namespace orvane {

class NewPaneSize;
class TerminalSettings;
class WindowRegistry;

namespace platform {
class UserDefaults;
}

class HostSettingsApplier {
 public:
  HostSettingsApplier(std::shared_ptr<WindowRegistry> registry, NewPaneSize& sizes)
      : registry_(std::move(registry)), sizes_(sizes) {}

  // Set by the owner: the terminals' shared settings; the chosen icon (none
  // where the desktop takes no icon); a new chrome width, and a new chrome
  // colour, for what draws chrome outside the windows.
  std::function<TerminalSettings&()> terminalSettings;
  std::function<void(AppIcon)> applyIcon;
  std::function<void(int points)> chromeWidthChanged;
  std::function<void()> chromeColorChanged;

  void apply(HostSetting setting, const std::string& value);
  // Every stored setting. The first load only notes the icon, which the
  // launch applies in a step of its own; a later one, a reload of the
  // settings file, applies it too.
  void load(const platform::UserDefaults* defaults);

  int64_t inactiveDimming() const { return inactiveDimming_; }
  // Whether focus moves on from a canvas's last pane to the next canvas's.
  bool cycleWindowPanes() const { return cycleWindowPanes_; }
  void setCycleWindowPanes(bool cycle) { cycleWindowPanes_ = cycle; }

 private:
  void applyChrome();

  std::shared_ptr<WindowRegistry> registry_;
  NewPaneSize& sizes_;
  int64_t inactiveDimming_ = InactiveTerminalDimming::defaultValue;
  bool cycleWindowPanes_ = false;
  std::optional<std::string> icon_;
};

}  // namespace orvane
