// The desktop's double-click time (GTK's gtk-double-click-time), followed
// as the desktop changes it. The engine's click counting asks for it
// through its provider, from whatever thread finalises a configuration, so
// the value is kept where any thread may read it.
#pragma once

namespace orvane::platform {

// At display open: reads the setting, follows it, and installs the
// engine's provider.
void doubleClickIntervalInstall();

// Seconds; GTK's default until a display is open.
double doubleClickIntervalSeconds();

}  // namespace orvane::platform
