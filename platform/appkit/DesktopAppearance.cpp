/*
 * Answers are read from libadwaita and GTK at each call; the only state here is the observer list
 * and the style manager. All queries, and observe, go through styleManager, which connects the
 * change signals once, on the first call that finds a display. The signals share one handler that
 * does not say what changed, so an observer has to query again.
 */
#include "platform/appkit/DesktopAppearance.h"

#include <adwaita.h>

#include "platform/appkit/Application.h"
#include "platform/dispatch/ObserverList.h"

namespace orvane::platform {

namespace {

ObserverList& observers() {
  static ObserverList list;
  return list;
}

void announce() { observers().announce(); }

AdwStyleManager* styleManager() {
  // Tested before the static is reached, so a call without a display fixes nothing and a later one
  // can still connect.
  if (!Application::hasDisplay()) return nullptr;
  static AdwStyleManager* manager = [] {
    AdwStyleManager* m = adw_style_manager_get_default();
    const auto changed = +[](GObject*, GParamSpec*, gpointer) { announce(); };
    g_signal_connect(m, "notify::dark", G_CALLBACK(changed), nullptr);
    g_signal_connect(m, "notify::high-contrast", G_CALLBACK(changed), nullptr);
    if (GtkSettings* settings = gtk_settings_get_default()) {
      g_signal_connect(settings, "notify::gtk-enable-animations", G_CALLBACK(changed), nullptr);
    }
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

bool DesktopAppearance::reducesMotion() {
  if (styleManager() == nullptr) return false;
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean animations = TRUE;
  g_object_get(settings, "gtk-enable-animations", &animations, nullptr);
  return !animations;
}

std::shared_ptr<void> DesktopAppearance::observe(std::function<void()> observer) {
  // Called for its side effect: it connects the signals that feed the list.
  styleManager();
  return observers().add(std::move(observer));
}

}  // namespace orvane::platform
