/*
 * A plain GTK spinner that is set turning each time its widget is synced.
 */
#include "platform/appkit/ProgressSpinner.h"

#include <gtk/gtk.h>

namespace orvane::platform {

GtkWidget* ProgressSpinner::makeWidget() { return gtk_spinner_new(); }

void ProgressSpinner::syncWidget() { gtk_spinner_set_spinning(GTK_SPINNER(widget()), TRUE); }

}  // namespace orvane::platform
