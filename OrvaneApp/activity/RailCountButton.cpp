/*
 * Paints the activity count's pill and centres the count in it; one tint colours both, with the
 * fill made translucent.
 */
#include "OrvaneApp/activity/RailCountButton.h"

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

SidebarColor RailCountButton::tintColor(bool dark) const {
  return tint_ ? sidebarColor(*tint_) : TerminalSidebarView::secondaryColor(dark);
}

// The count is centred in the pill.
void RailCountButton::layout() {
  // The text is taken from the title here, before it is measured, so a changed title shows only
  // after the next layout.
  label_->setText(title);
  label_->textColor = tintColor(sidebarDrawsDark(*this));
  const platform::Size text = label_->fittingSize();
  const platform::Size size = bounds().size;
  label_->setFrame({{(size.width - text.width) * 0.5, (size.height - text.height) * 0.5}, text});
}

void RailCountButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const bool dark = sidebarDrawsDark(*this);
  sidebarFillRoundedRect(cr, bounds(), 7, tintColor(dark).withAlphaComponent(fillAlpha()), dark);
}

}  // namespace orvane
