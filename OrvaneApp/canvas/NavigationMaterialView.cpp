/*
 * Paints the chrome as flat fills over the view's whole bounds, from a list of colours that
 * canvasChromeLayers() derives from the stored chrome.
 */
#include "OrvaneApp/canvas/NavigationMaterialView.h"

#include <cairo.h>

#include <algorithm>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void NavigationMaterialView::refreshChromeColor(const CanvasChrome& chrome) {
  // An unchanged chrome returns early, so repeated refreshes cause no redraw.
  if (chrome == chrome_) return;
  chrome_ = chrome;
  setNeedsDisplay();
}

std::vector<CanvasColor> canvasChromeLayers(const CanvasChrome& chrome) {
  const double opacity = std::clamp(chrome.opacity, 0.0, 1.0);
  std::vector<CanvasColor> layers;
  if (chrome.opacity < 1 || !chrome.color) {
    CanvasColor tone = chrome.dark ? NavigationMaterialView::kDarkTone : NavigationMaterialView::kLightTone;
    // Replaces the colour's own alpha instead of multiplying it, so a translucent chrome colour at
    // opacity 1 is painted opaque.
    tone[3] = opacity;
    layers.push_back(tone);
  }
  if (chrome.color) {
    CanvasColor color = *chrome.color;
    color[3] = opacity;
    layers.push_back(color);
  }
  return layers;
}

void NavigationMaterialView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const platform::Rect b = bounds();
  // Cairo blends each fill over the previous one, so the order of the list matters.
  for (const CanvasColor& color : canvasChromeLayers(chrome_)) {
    cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3]);
    cairo_rectangle(cr, b.minX(), b.minY(), b.size.width, b.size.height);
    cairo_fill(cr);
  }
}

}  // namespace orvane
