// Paints a theme patch with cairo and Pango: the swatch's background, the
// three lines of a miniature session in the patch font, the cursor block,
// the selected line and the six accent chips, clipped to the patch. The
// rectangle is in top-left coordinates (the caller flips an unflipped view).
#pragma once

#include "OrvaneApp/settings/panes/ThemeRow.h"
#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane {

void themePatchDraw(cairo_t* cr, const ThemePatch& patch, platform::Rect rect, bool dark);
// A row's strip: its patches side by side sharing the width, clipped to a
// rounded rectangle with a thin border inside it.
void themeRowDrawStrip(cairo_t* cr, const ThemeRow& row, platform::Rect rect, bool dark);

}  // namespace orvane
