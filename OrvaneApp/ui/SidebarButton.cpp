/*
 * Paints the sidebar's buttons and image views, and turns a mouse release into the button's
 * action. Both views draw images the same way: a square box is worked out first, then
 * sidebarDrawImage resolves the tint for the current appearance and hands both to PaneIconDrawing.
 * Symbol images come from one shared cache.
 */
#include "OrvaneApp/ui/SidebarButton.h"

#include <algorithm>
#include <map>
#include <utility>

#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void SidebarButton::mouseUp(const platform::MouseEvent& event) {
  // The release point arrives in window coordinates. A release outside the bounds sends nothing,
  // so a press can be cancelled by dragging off the button.
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) performClick();
}

const PaneIcon::Image& SidebarButton::disclosureChevron(bool collapsed) {
  static const PaneIcon::Image right = symbol("chevron.right", 11);
  static const PaneIcon::Image down = symbol("chevron.down", 11);
  return collapsed ? right : down;
}

PaneIcon::Image SidebarButton::symbol(const std::string& name, double pointSize) {
  // One object per symbol and size, so that owners can compare identities.
  static std::map<std::pair<std::string, double>, PaneIcon::Image> made;
  // Entries are never removed, so a later request for the same name and size gives the same
  // pointer for as long as the program runs.
  auto [it, fresh] = made.try_emplace({name, pointSize});
  if (fresh) it->second = std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{name, pointSize}});
  return it->second;
}

void sidebarDrawImage(cairo_t* cr, const PaneImage& image, const platform::Rect& box,
                      const std::optional<SidebarColor>& tint, bool dark, double alpha) {
  std::optional<SidebarColor> colour = tint;
  if (!colour && std::holds_alternative<PaneImage::Symbol>(image.content)) colour = SidebarColor::labelColor();
  std::optional<PaneIcon::Colour> rgb;
  if (colour) {
    const SidebarColor::RGBA c = colour->resolved(dark);
    rgb = PaneIcon::Colour{c[0], c[1], c[2]};
    // The tint's own alpha multiplies the caller's: 0.5 with the label colour's 0.85 gives 0.425.
    alpha *= c[3];
  }
  PaneIconDrawing::draw(cr, image, box, rgb, alpha);
}

platform::Rect sidebarSymbolBox(const PaneImage& image, const platform::Rect& in) {
  const auto* symbol = std::get_if<PaneImage::Symbol>(&image.content);
  // A symbol ignores the rectangle's size: 11 points in a 20 by 20 box start at 10 - 5.5 = 4.5,
  // and in a smaller box they spill over its edges.
  const double side = symbol ? symbol->pointSize : std::min(in.size.width, in.size.height);
  return {{in.midX() - side / 2, in.midY() - side / 2}, {side, side}};
}

void SidebarButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const bool dark = sidebarDrawsDark(*this);
  if (image) {
    sidebarDrawImage(cr, *image, sidebarSymbolBox(*image, bounds()), contentTint, dark);
  } else if (!title.empty()) {
    const SidebarTextRun run{title, font.value_or(SidebarFont::system(13)),
                             contentTint.value_or(SidebarColor::labelColor())};
    sidebarDrawLine(cr, {run}, bounds(), alignment, dark);
  }
}

void SidebarImageView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || !image) return;
  const platform::Rect all = bounds();
  const double side = std::min(all.size.width, all.size.height);
  platform::Rect box = scaling == Scaling::none ? sidebarSymbolBox(*image, all)
                                                : platform::Rect{{all.midX() - side / 2, all.midY() - side / 2}, {side, side}};
  // Only the position changes here; the side stays as computed above.
  if (!centred) box.origin = all.origin;
  sidebarDrawImage(cr, *image, box, contentTint, sidebarDrawsDark(*this));
}

}  // namespace orvane
