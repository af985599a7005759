// What the desktop does when a title bar is double-clicked: GTK's
// gtk-titlebar-double-click setting, which the desktop's own preference
// sets. Its choices beyond the three AppKit knows (lowering the window,
// the window menu, maximising one way only) maximise, as any other answer
// of AppKit's preference does.
#pragma once

namespace orvane::platform {

enum class TitlebarDoubleClick { zoom, minimize, none };

// Zoom, GTK's default, without a display.
TitlebarDoubleClick titlebarDoubleClickAction();

// The setting's text as GTK has it.
TitlebarDoubleClick titlebarDoubleClickAction(const char* setting);

}  // namespace orvane::platform
