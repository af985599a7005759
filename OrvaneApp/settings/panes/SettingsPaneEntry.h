// One pane a settings page can show, as the root view's data: its
// identifier (what a page names it by), title, symbol and a factory. The
// root keeps the list; a page item naming an identifier nobody registered
// is left out, so a pane joins every page that names it with one entry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace orvane {

struct DesktopFacilities;
class SettingsModel;
class SettingsNavigation;
class SettingsPanesModel;

// What a pane is made from.
struct SettingsPaneContext {
  SettingsModel& model;
  SettingsNavigation& navigation;
  const DesktopFacilities& desktop;
  SettingsPanesModel* panes = nullptr;  // the general panes' settings, when the window has them
};

// A made pane; the view layer reaches the pane through `SettingsPaneOf`.
class SettingsPaneInstance {
 public:
  virtual ~SettingsPaneInstance() = default;
};

template <class Pane>
class SettingsPaneOf final : public SettingsPaneInstance {
 public:
  template <class... Arguments>
  explicit SettingsPaneOf(Arguments&&... arguments) : pane(std::forward<Arguments>(arguments)...) {}
  Pane pane;
};

struct SettingsPaneEntry {
  std::string id;
  std::string title;
  std::string symbol;
  // None when the context lacks what the pane needs.
  std::function<std::unique_ptr<SettingsPaneInstance>(const SettingsPaneContext&)> make;
};

}  // namespace orvane
