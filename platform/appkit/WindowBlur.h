// The blur behind a window, as the desktop offers it: the engine's window
// blur reaches the X11 window GDK made for a Window through the resolver
// installed here, and the application asks whether the desktop blurs at
// all (false on Wayland, before the window is shown, and under a window
// manager without the blur hint).
#pragma once

namespace orvane::platform {

class Window;

// Once the display is open: the engine's plinket_set_window_background_blur
// then finds the window behind the Window* it is given.
void windowBlurInstallResolver();

bool windowBlurSupported(Window& window);

// Takes the hint away: the manager blurs nothing behind the window.
void windowBlurClear(Window& window);

}  // namespace orvane::platform
