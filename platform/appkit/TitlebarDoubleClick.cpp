/*
 * Reads GTK's setting as text and maps it to an action, with zoom for null and for text it does
 * not recognise.
 */
#include "platform/appkit/TitlebarDoubleClick.h"

#include <gtk/gtk.h>

#include <string_view>

namespace orvane::platform {

TitlebarDoubleClick titlebarDoubleClickAction(const char* setting) {
  const std::string_view text = setting != nullptr ? setting : "";
  if (text == "none") return TitlebarDoubleClick::none;
  if (text == "minimize") return TitlebarDoubleClick::minimize;
  return TitlebarDoubleClick::zoom;
}

TitlebarDoubleClick titlebarDoubleClickAction() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return TitlebarDoubleClick::zoom;
  gchar* text = nullptr;
  g_object_get(settings, "gtk-titlebar-double-click", &text, nullptr);
  const TitlebarDoubleClick action = titlebarDoubleClickAction(text);
  // g_object_get returned a copy, freed once the mapping has read it; g_free accepts null.
  g_free(text);
  return action;
}

}  // namespace orvane::platform
