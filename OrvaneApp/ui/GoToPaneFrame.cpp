/*
 * Paints the rounded panel and settles its light or dark appearance once, in the constructor, from
 * the luminance of the colour it was given.
 */
#include "OrvaneApp/ui/GoToPaneFrame.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

GoToPaneFrame::GoToPaneFrame(const WindowColor& background) {
  // Window colours are sRGB already; only the alpha is dropped.
  background_ = WindowSettings::components(background);
  dark_ = isDarkBehind(background_);
}

bool GoToPaneFrame::isDarkBehind(const WindowRGB& background) {
  // The limit itself counts as dark: a luminance of exactly 0.4 gives true.
  return TerminalProcessIdentity::relativeLuminance({background.red, background.green, background.blue}) <= kLightAbove;
}

void GoToPaneFrame::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  // The whole bounds are filled, whatever part was reported dirty.
  platform::GraphicsContext::addRoundedRect(cr, bounds(), kCornerRadius);
  cairo_set_source_rgb(cr, background_.red, background_.green, background_.blue);
  cairo_fill(cr);
}
}  // namespace orvane
