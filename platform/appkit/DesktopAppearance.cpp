#include "platform/appkit/DesktopAppearance.h"

#include <adwaita.h>

#include <vector>

#include "platform/appkit/Application.h"

namespace orvane::platform {

namespace {

std::vector<std::weak_ptr<std::function<void()>>>& observers() {
  static std::vector<std::weak_ptr<std::function<void()>>> list;
  return list;
}

void announce() {
  auto& list = observers();
  std::erase_if(list, [](const auto& weak) { return weak.expired(); });
  // An observer may add or drop observers while it runs.
  const auto copy = list;
  for (const auto& weak : copy) {
    if (auto observer = weak.lock()) (*observer)();
  }
}

AdwStyleManager* styleManager() {
  if (!Application::hasDisplay()) return nullptr;
  static AdwStyleManager* manager = [] {
    AdwStyleManager* m = adw_style_manager_get_default();
    const auto changed = +[](GObject*, GParamSpec*, gpointer) { announce(); };
    g_signal_connect(m, "notify::dark", G_CALLBACK(changed), nullptr);
    g_signal_connect(m, "notify::high-contrast", G_CALLBACK(changed), nullptr);
    return m;
  }();
  return manager;
}

}  // namespace

bool DesktopAppearance::isDark() {
  AdwStyleManager* manager = styleManager();
  return manager != nullptr && adw_style_manager_get_dark(manager);
}

bool DesktopAppearance::isHighContrast() {
  AdwStyleManager* manager = styleManager();
  return manager != nullptr && adw_style_manager_get_high_contrast(manager);
}

std::shared_ptr<void> DesktopAppearance::observe(std::function<void()> observer) {
  styleManager();
  auto token = std::make_shared<std::function<void()>>(std::move(observer));
  observers().push_back(token);
  return token;
}

}  // namespace orvane::platform
