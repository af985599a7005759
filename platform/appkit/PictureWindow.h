// A toplevel that only shows a picture beside the pointer, as a drag's
// picture does: the window manager gives it no frame and no place in the
// task list, and never the keyboard, so that the window the drag started
// in keeps its focus (and its open panels) until the drop.
#pragma once

typedef struct _GtkWindow GtkWindow;

namespace orvane::platform {

// Before the window is first shown.
void pictureWindowPrepare(GtkWindow* window);

}  // namespace orvane::platform
