// What shows behind a window, as the desktop offers it. The engine's
// window blur reaches the X11 window GDK made for a Window through the
// resolver installed here; the application asks whether anything shows
// through a translucent window and whether the desktop blurs at all
// (false on Wayland, before the window is shown, and under a window
// manager without the blur hint). The shadow around a window is the
// window manager's alone.
#pragma once

namespace orvane::platform {

class Window;

// Once the display is open: the engine's plinket_set_window_background_blur
// then finds the window behind the Window* it is given.
void windowBlurInstallResolver();

bool windowBlurSupported(Window& window);

// Whether a compositing manager shows the desktop through a translucent
// window, as GDK follows it on the default display.
bool windowTranslucencyAvailable();

// Whether the desktop blurs behind windows at all, asked of the display's
// default screen once the display is open: false without one, on Wayland,
// and where no compositing manager announces the hint.
bool windowBlurAvailable();

// The shadow of a window the manager decorates is drawn by the manager or
// its compositor, and no standard hint asks it for none (the properties a
// few compositors read are their own): a window cannot switch it.
constexpr bool windowShadowSwitchable() { return false; }

// Takes the hint away: the manager blurs nothing behind the window.
void windowBlurClear(Window& window);

}  // namespace orvane::platform
