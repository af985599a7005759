// The canvas's navigator: made once the canvas is shared (it holds the
// canvas weakly), placed along the terminal area in the bar the metrics
// keep for it, shown and hidden with the navigation-bar settings, and told
// when the columns or the controls change.
#include <algorithm>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

using platform::makeRect;
using platform::Rect;

Rect TerminalCanvasView::navigationFrame(Rect bounds, double barY, double height, double leadingInset,
                                         double leadingSpacing, double trailingSpacing) {
  const double inset = CanvasNavigationView::kTrackInset;
  const double leading = leadingInset > 0 ? 0 : leadingSpacing - inset;
  const double width =
      std::max(0.0, std::max(0.0, bounds.size.width - leadingInset) - leading - (trailingSpacing - inset));
  return makeRect(bounds.minX() + leadingInset + leading, barY, width, height);
}

void TerminalCanvasView::makeNavigation() {
  if (navigation_ || weak_from_this().expired()) return;
  navigation_ = std::make_shared<CanvasNavigationView>(*this);
  addSubview(navigation_, Ordering::below, trailingEdge_.get());
  navigation_->View::setHidden(!navigationSettings_.isVisible);
  // The reveal strips and the hidden-chrome menus offer the bar's own items.
  if (!workspaceMenu) {
    workspaceMenu = [weak = std::weak_ptr<CanvasNavigationView>(navigation_)] {
      const auto navigation = weak.lock();
      return navigation ? navigation->workspaceMenu() : std::vector<CanvasDividerView::MenuItem>{};
    };
  }
}

void TerminalCanvasView::placeNavigation() {
  makeNavigation();
  if (!navigation_) return;
  const CanvasMetrics m = metrics();
  // The bar sits below the menu bar here, never in a titlebar: no window
  // buttons take its leading edge.
  const Rect frame =
      navigationFrame(m.canvasRegion(), m.navigationY(), m.navigationHeight(), 0, m.leadingGap(), gap());
  if (navigation_->frame() != frame) navigation_->setFrame(frame);
}

void TerminalCanvasView::refreshNavigationPlacement(bool updatingControls) {
  makeNavigation();
  if (navigation_) {
    navigation_->setHidden(!navigationSettings_.isVisible);
    navigation_->setNeedsDisplay();
  }
  setNeedsLayout();
  if (updatingControls) updateControls();
}

}  // namespace orvane
