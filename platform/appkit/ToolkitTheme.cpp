#include "platform/appkit/ToolkitTheme.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace orvane::platform {

namespace {

// libadwaita's own, registered as a resource when the library loads.
constexpr const char* kEmptyTheme = "Adwaita-empty";

bool& themeChosen() {
  static bool chosen = false;
  return chosen;
}

}  // namespace

void toolkitThemeChoose(std::span<char* const> arguments) {
  if (std::getenv("GTK_THEME") != nullptr) return;
  for (const char* argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    if (argument[0] == '+') return;
  }
  setenv("GTK_THEME", kEmptyTheme, 1);
  themeChosen() = true;
}

void toolkitThemeDisplayConnected() {
  if (!themeChosen()) return;
  themeChosen() = false;
  gtk_settings_get_default();
  // Removed, it leaves the environment's array where the engine found it.
  unsetenv("GTK_THEME");
}

}  // namespace orvane::platform
