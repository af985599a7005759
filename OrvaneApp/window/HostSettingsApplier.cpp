/*
 * Turns the stored text of each setting into a usable value and hands it on. load reads the
 * settings one by one and gives them to apply, which parses the text, clamps it or falls back to a
 * default, and passes the result to the registry, the shared settings or a callback. Opacity, tint
 * and colour go to the windows together through applyChrome, which reads them from the shared
 * settings, so each case must store its value there first. Of the callbacks, only applyIcon may be
 * left empty.
 */
#include "OrvaneApp/window/HostSettingsApplier.h"

#include <optional>

#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/window/NewPaneSize.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {
namespace {

// A tint source as the windows take it: a colour, none for the theme.
std::optional<std::string> windowTintSource(const std::string& source) {
  if (!ChromeColor::rgb(source)) return std::nullopt;
  return source;
}

}  // namespace

void HostSettingsApplier::load(const platform::UserDefaults* defaults) {
  for (HostSetting setting : hostSettingAll()) {
    std::string value = hostSettingLoad(setting, defaults);
    // icon_ is empty until an icon is first noted, so it also tells the first load from later
    // ones.
    if (setting == HostSetting::appIcon && !icon_) {
      icon_ = std::move(value);
      continue;
    }
    apply(setting, value);
  }
}

void HostSettingsApplier::apply(HostSetting setting, const std::string& value) {
  // Text that is no whole number counts as 0, which the clamps below bring into range. The cases
  // that take text do not use n.
  const int64_t n = parseWholeNumber(value).value_or(0);
  switch (setting) {
    case HostSetting::appIcon:
      // The desktop is told only of a new icon, not again of the one it
      // shows: a reload can bring the same change twice.
      if (icon_ == value) return;
      icon_ = value;
      if (applyIcon) applyIcon(appIconFromRawValue(value).value_or(AppIcon::oneBit));
      return;
    case HostSetting::inactiveDimming:
      inactiveDimming_ = InactiveTerminalDimming::clamp(n);
      registry_->setInactiveDimming(static_cast<int>(inactiveDimming_));
      return;
    case HostSetting::newTerminalWidth:
      sizes_.setTerminalColumns(n);
      // The width is read back from sizes_ instead of passing n, so the windows get the value
      // sizes_ holds.
      registry_->setNewTerminalColumns(static_cast<int>(sizes_.newTerminalColumns()));
      return;
    case HostSetting::newPreviewWidth:
      sizes_.setPreviewColumns(n);
      return;
    case HostSetting::chromeWidth: {
      TerminalSettings& settings = terminalSettings();
      settings.chromeWidth = static_cast<int>(ChromeWidth::clamp(n));
      chromeWidthChanged(settings.chromeWidth);
      registry_->chromeWidthChanged();
      return;
    }
    case HostSetting::chromeOpacity:
      terminalSettings().chromeOpacity = static_cast<int>(ChromeOpacity::clamp(n));
      applyChrome();
      return;
    case HostSetting::chromeTint:
      terminalSettings().chromeTint = static_cast<int>(ChromeTint::clamp(n));
      applyChrome();
      chromeColorChanged();
      return;
    case HostSetting::chromeColor:
      terminalSettings().chromeTintSource =
          ChromeTintSource::normalized(value).value_or(std::string(ChromeTintSource::theme));
      applyChrome();
      chromeColorChanged();
      return;
    case HostSetting::linkFileAction:
      terminalSettings().linkFileAction = linkFileActionNamed(value).value_or(LinkFileAction::open);
      return;
    case HostSetting::cycleWindowPanes:
      cycleWindowPanes_ = value == "true";
      return;
  }
}

void HostSettingsApplier::applyChrome() {
  const TerminalSettings& settings = terminalSettings();
  // The settings hold percentages and the registry takes fractions: an opacity of 80 goes out as
  // 0.8.
  registry_->setChrome(settings.chromeOpacity / 100.0, settings.chromeTint / 100.0,
                       windowTintSource(settings.chromeTintSource));
}

}  // namespace orvane
