// Pictures from the desktop's icon theme, drawn into a cairo context: a
// program's own icon (the one its desktop entry names, or an icon named
// after the program) in its colours, and symbolic icons as a shape in one
// colour. Icons are looked up once per name and size and kept. Without a
// display there is no theme, and nothing is found or drawn.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane::platform::DesktopIcon {

// The theme's name of the program's icon; none where the desktop has no
// icon for it.
std::optional<std::string> programIconName(std::string_view program);

// The size to look an icon up at, for a box `pixels` device pixels wide,
// given the sizes the theme has it in (-1 for scalable): the smallest
// bitmap that covers the box and is at most twice as large, else `pixels`.
// A bitmap spares loading the SVG renderer (librsvg, several MB resident)
// for the few symbolic icons the first frames draw; scaled down, it draws
// the same shape.
int lookupSize(std::span<const int> sizes, int pixels);

// Draws the theme's icon of that name filling the box, in its own colours
// at the alpha, or, with a colour, its shape in that colour. False, and
// nothing drawn, where the theme lacks it.
bool draw(cairo_t* cr, std::string_view iconName, Rect box, double alpha,
          std::optional<std::array<double, 4>> color = std::nullopt);

}  // namespace orvane::platform::DesktopIcon
