// A closed pop-up's hidden surface, which GTK would still take for the
// place the pointer is.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

// GTK sends a press to the surface it last saw the pointer over, and while
// a pop-up was open and held the pointer that was the pop-up's: a click
// just after it closed went to the hidden pop-up and was lost. Once closed,
// `popover` gives up its surface; connecting it twice connects it once.
void dropSurfaceWhenClosed(GtkWidget* popover);

}  // namespace orvane::platform
