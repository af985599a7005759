/*
 * Paints the switcher's background, label and magnifier with cairo and places the child views
 * inside the panel. Layout works down from the top edge for the search row, tabs and list, and up
 * from the bottom edge for the status line, so the list takes the height left between them. A
 * child whose pointer is empty is passed over. The chrome fill decides both the painted background
 * and the light or dark appearance, and a finished layout is announced through a callback.
 */
#include "OrvaneApp/goto/GoToContentView.h"

#include <cairo.h>

#include <algorithm>

#include "OrvaneApp/ui/GoToPaneFrame.h"
#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/DesktopIcon.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/SymbolNames.h"
#include "platform/appkit/Window.h"

namespace orvane {

void GoToLabel::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr != nullptr) goToDrawText(cr, text, bounds(), goToIsDark(*this));
}

void GoToMagnifier::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  const std::optional<std::string_view> icon = platform::symbolIconName("magnifyingglass");
  if (cr == nullptr || !icon) return;
  const platform::Rect all = bounds();
  const platform::Rect box{{all.midX() - kSymbolSize / 2, all.midY() - kSymbolSize / 2}, {kSymbolSize, kSymbolSize}};
  const GoToRGBA ink = goToColour(GoToText::Colour::secondary, goToIsDark(*this));
  platform::DesktopIcon::draw(cr, *icon, box, ink[3], std::array{ink[0], ink[1], ink[2], 1.0});
}

void GoToContentView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !chromeFill) return;
  cairo_set_source_rgb(cr, chromeFill->red, chromeFill->green, chromeFill->blue);
  const platform::Rect all = bounds();
  cairo_rectangle(cr, all.origin.x, all.origin.y, all.size.width, all.size.height);
  cairo_fill(cr);
}

bool GoToContentView::drawsDark() const { return effectiveAppearanceDark(); }

void GoToContentView::setChromeFill(std::optional<WindowRGB> fill) {
  chromeFill = fill;
  // The appearance follows the fill, so text stays readable on it; no fill clears the override.
  setAppearanceDark(fill ? std::optional(GoToPaneFrame::isDarkBehind(*fill)) : std::nullopt);
  setNeedsDisplay();
}

void GoToContentView::layout() {
  const platform::Size size = bounds().size;
  const double width = size.width;
  // The search row: magnifier or token, then the field.
  double x = kSearchInset;
  const double rowWidth = std::max(0.0, width - 2 * kSearchInset);
  if (magnifier && !magnifier->isHidden()) {
    magnifier->setFrame({{x, kSearchTop}, {kMagnifierWidth, kSearchHeight}});
    x += kMagnifierWidth + kRowSpacing;
  }
  if (scopeToken && !scopeToken->isHidden()) {
    scopeToken->setFrame({{x, kSearchTop + (kSearchHeight - 24) / 2}, {tokenWidth, 24}});
    x += tokenWidth + kRowSpacing;
  }
  // The field keeps its right edge whatever stands before it: at width 700 with the magnifier
  // alone, x is 44 and the field 640 wide, ending at 684.
  if (search)
    search->setFrame({{x, kSearchTop}, {std::max(0.0, kSearchInset + rowWidth - x), kSearchHeight}});
  const double scopeTop = kSearchTop + kSearchHeight + kScopeGap;
  if (scopeBar) scopeBar->setFrame({{kScopeInset, scopeTop}, {std::max(0.0, width - 2 * kScopeInset), 24}});

  const double listTop = scopeTop + 24 + kListGap;
  const double statusTop = size.height - kStatusBottom - kStatusHeight;
  // At height 400 the list starts at 80 and the status line at 378, leaving 291; a panel too short
  // gives 0, not a negative height.
  const double listHeight = std::max(0.0, statusTop - kStatusGap - listTop);
  const double previewLeft = width - kFrameInset - kPreviewWidth;
  // At width 700 the preview starts at 412, so the list ends at 404 beside it, or at 692 without
  // it.
  const double listRight = listToPreview ? previewLeft - kFrameInset : width - kFrameInset;
  if (listFrame)
    listFrame->setFrame({{kFrameInset, listTop}, {std::max(0.0, listRight - kFrameInset), listHeight}});
  if (list && listFrame) {
    // The scroll view is a child of the list frame, so its origin is relative to that frame.
    list->setFrame(
        {{0, kListPadding}, {listFrame->frame().size.width, std::max(0.0, listHeight - 2 * kListPadding)}});
  }
  if (previewFrame) previewFrame->setFrame({{previewLeft, listTop}, {kPreviewWidth, listHeight}});
  if (preview && previewFrame) preview->setFrame({{0, 0}, previewFrame->frame().size});
  if (status) status->setFrame({{kSearchInset, statusTop}, {rowWidth, kStatusHeight}});
  // Runs last because scrolling a row into sight needs the final frames.
  if (onLayout) onLayout();
}

void GoToContentView::mouseDown(const platform::MouseEvent&) {
  if (platform::Window* panel = window()) panel->performDrag();
  if (onBackgroundPress) onBackgroundPress();
}

}  // namespace orvane
