// A colour of the sidebar's cells as AppKit would hold it: a system colour
// that looks different in light and dark mode, or fixed sRGB components,
// optionally scaled in alpha or made opaque. Values compare by what they
// are, not by how they resolve, so "system red" can be recognised.
#pragma once

#include <array>
#include <optional>

#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane {

struct SidebarColor {
  enum class Name { custom, label, secondaryLabel, systemOrange, systemRed, systemGreen, controlAccent, windowBackground };
  using RGBA = std::array<double, 4>;

  Name name = Name::custom;
  RGBA components{0, 0, 0, 1};  // for custom colours
  std::optional<double> alpha;  // replaces the resolved alpha
  bool opaque = false;          // alpha forced to 1 after resolving

  static constexpr SidebarColor named(Name name) {
    return SidebarColor{name, {0, 0, 0, 1}, std::nullopt, false};
  }
  static constexpr SidebarColor rgba(double r, double g, double b, double a = 1) {
    return SidebarColor{Name::custom, {r, g, b, a}, std::nullopt, false};
  }
  static constexpr SidebarColor labelColor() { return named(Name::label); }
  static constexpr SidebarColor secondaryLabelColor() { return named(Name::secondaryLabel); }
  static constexpr SidebarColor systemOrange() { return named(Name::systemOrange); }
  static constexpr SidebarColor systemRed() { return named(Name::systemRed); }
  static constexpr SidebarColor systemGreen() { return named(Name::systemGreen); }
  static constexpr SidebarColor controlAccent() { return named(Name::controlAccent); }
  static constexpr SidebarColor windowBackground() { return named(Name::windowBackground); }

  constexpr SidebarColor withAlphaComponent(double alpha) const {
    SidebarColor c = *this;
    c.alpha = alpha;
    c.opaque = false;
    return c;
  }
  // The same colour with alpha 1 in every appearance.
  constexpr SidebarColor madeOpaque() const {
    SidebarColor c = *this;
    c.opaque = true;
    c.alpha.reset();
    return c;
  }

  RGBA resolved(bool dark) const;
  // The system colour's AppKit name; a custom colour gives the secondary
  // label colour's.
  const char* systemName() const;

  friend bool operator==(const SidebarColor&, const SidebarColor&) = default;
};

namespace platform {
class View;
}

// A cell that knows whether it is drawn in a dark appearance; the parts
// inside it resolve their colours by the nearest one above them.
class SidebarAppearanceSource {
 public:
  virtual ~SidebarAppearanceSource() = default;
  virtual bool drawsDark() const = 0;
};

// True when the nearest appearance source at or above the view is dark.
bool sidebarDrawsDark(const platform::View& view);
// Light text means a dark background.
bool sidebarIsLightColor(const SidebarColor& color);
// Whether a cell whose text takes `foreground` draws dark: a colour of the
// caller's own tells the background it stands on, a system colour follows
// the appearance around the cell.
bool sidebarDrawsDarkFor(const platform::View& cell, const SidebarColor& foreground);

// Fills a rounded rectangle in the colour as the appearance resolves it.
void sidebarFillRoundedRect(cairo_t* cr, const platform::Rect& rect, double radius, const SidebarColor& color,
                            bool dark);
// Strokes one inside the rectangle, the line's width within it.
void sidebarStrokeRoundedRect(cairo_t* cr, const platform::Rect& rect, double radius, double lineWidth,
                              const SidebarColor& color, bool dark);
void sidebarRoundedPath(cairo_t* cr, const platform::Rect& rect, double radius);
void sidebarSetColor(cairo_t* cr, const SidebarColor& color, bool dark);

}  // namespace orvane
