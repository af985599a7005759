// The theme GTK starts with. libadwaita replaces GTK's own theme with an
// empty one as it starts; left alone, GTK first parses its own (a
// stylesheet whose parse takes a quarter of libadwaita's start) only to
// drop it a moment later. Named in GTK_THEME while GTK makes the display's
// settings, the empty theme is all GTK loads; the settings then follow
// libadwaita as they would have, and what the windows show is the same.
// A theme the user names in GTK_THEME stays, as libadwaita lets it.
#pragma once

#include <span>

namespace orvane::platform {

// Before the engine records the environment (plinket_init), for the same
// reason as toolkitRendererChoose: GTK_THEME names the empty theme unless
// it is set, or an argument may name an engine action (one that starts
// with "+"), which ends the process before the display opens and may run
// programs that would inherit it.
void toolkitThemeChoose(std::span<char* const> arguments);

// Once GTK's display is connected and before libadwaita starts (which
// reads GTK_THEME) and before any other thread may read the environment:
// makes the display's settings, then puts GTK_THEME back as it was.
void toolkitThemeDisplayConnected();

}  // namespace orvane::platform
