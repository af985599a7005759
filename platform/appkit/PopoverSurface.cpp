/*
 * Unrealizes a popover each time it closes, which releases its surface.
 */
#include "platform/appkit/PopoverSurface.h"

#include <gtk/gtk.h>

namespace orvane::platform {

void dropSurfaceWhenClosed(GtkWidget* popover) {
  if (g_object_get_data(G_OBJECT(popover), "orvane-drops-surface") != nullptr) return;
  // Any non-null value serves as the mark; it keeps repeated calls from connecting a second
  // handler.
  g_object_set_data(G_OBJECT(popover), "orvane-drops-surface", popover);
  g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* closed, gpointer) {
                     gtk_widget_unrealize(GTK_WIDGET(closed));
                   }),
                   nullptr);
}

}  // namespace orvane::platform
