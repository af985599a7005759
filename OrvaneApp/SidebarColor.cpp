/*
 * Turns a sidebar colour into concrete components for light or dark mode. A custom colour keeps
 * its own components and the named ones take fixed values; the opacity settings are applied last.
 */
#include "OrvaneApp/SidebarColor.h"

namespace orvane {

SidebarColor::RGBA SidebarColor::resolved(bool dark) const {
  RGBA c = components;
  switch (name) {
    case Name::custom:
      break;
    case Name::label:
      c = dark ? RGBA{1, 1, 1, 0.85} : RGBA{0, 0, 0, 0.85};
      break;
    case Name::secondaryLabel:
      c = dark ? RGBA{1, 1, 1, 0.55} : RGBA{0, 0, 0, 0.5};
      break;
    case Name::systemOrange:
      c = dark ? RGBA{1, 0.624, 0.039, 1} : RGBA{1, 0.584, 0, 1};
      break;
    case Name::systemRed:
      c = dark ? RGBA{1, 0.271, 0.227, 1} : RGBA{1, 0.231, 0.188, 1};
      break;
    case Name::systemGreen:
      c = dark ? RGBA{0.188, 0.82, 0.345, 1} : RGBA{0.204, 0.78, 0.349, 1};
      break;
    case Name::controlAccent:
      c = dark ? RGBA{0.039, 0.518, 1, 1} : RGBA{0, 0.478, 1, 1};
      break;
  }
  // Opaque wins over alpha. A dark secondaryLabel starts at 0.55; an alpha of 0.3 makes it 0.3,
  // but with opaque set as well it is 1.
  if (opaque) {
    c[3] = 1;
  } else if (alpha) {
    c[3] = *alpha;
  }
  return c;
}

}  // namespace orvane
