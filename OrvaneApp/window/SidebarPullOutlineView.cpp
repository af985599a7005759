/*
 * Draws the outline through the workspace cards' selection drawing, dark or light as the sidebar
 * is.
 */
#include "OrvaneApp/window/SidebarPullOutlineView.h"

#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

// drawSelection is given no line width, so the two constants must agree.
static_assert(SidebarPullOutlineView::kLineWidth == WorkspaceCard::selectionLineWidth);

void SidebarPullOutlineView::draw(const platform::Rect& /*dirtyRect*/) {
  WorkspaceCard::drawSelection(platform::GraphicsContext::current(), outlineRect(), kCornerRadius,
                               sidebarDrawsDark(*this), kFillAlpha);
}

}  // namespace orvane
