// Where the desktop really put the windows. GTK 4 reports no window
// positions, so on X11 the X server is asked for each window's content,
// and the model's content origins follow; elsewhere they stay as the
// application set them.
#pragma once

namespace orvane::platform {

// Screen coordinates as the model has them: y up from the bottom of the
// X screen.
void windowsReadScreenPositions();

}  // namespace orvane::platform
