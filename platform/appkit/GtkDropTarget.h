// Drops from other programs on a window's widget: files and text that the
// desktop's drag and drop offers become a pasteboard handed to the window,
// which gives it to the view under the pointer (Window::performDrop).
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

class Window;

// The widget's coordinates are the content's, top-down.
void gtkDropTargetInstall(GtkWidget* widget, Window& window);

}  // namespace orvane::platform
