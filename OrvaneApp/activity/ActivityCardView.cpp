/*
 * Lays out and paints a foldable card, and sorts presses between the fold, the card and whatever
 * lies behind. The setters store state and ask for layout, which places the children. The card
 * never resizes itself, so its owner has to read preferredHeight() and set the frame. A header
 * press only calls onToggle; the fold changes when setExpanded() is called.
 */
#include "OrvaneApp/activity/ActivityCardView.h"

#include <algorithm>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using platform::Rect;

ActivityCardView::ActivityCardView(Rect frame)
    : View(frame), header_(std::make_shared<WorkspaceHeaderCell>()), moreButton_(std::make_shared<CardButton>()) {
  moreButton_->font = SidebarFont::system(11, SidebarFont::Weight::medium);
  moreButton_->alignment = SidebarLabel::Alignment::left;
  moreButton_->contentTint = TerminalSidebarView::secondaryColor(false);
  addSubview(header_);
  addSubview(moreButton_);
  setNeedsLayout();
}

void ActivityCardView::viewDidMoveToWindow() { setNeedsLayout(); }

void ActivityCardView::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  setNeedsLayout();
  setNeedsDisplay();
}

void ActivityCardView::setBodyHeight(double height) {
  if (height == bodyHeight_) return;
  bodyHeight_ = height;
  setNeedsLayout();
}

void ActivityCardView::setBody(const std::shared_ptr<platform::View>& body) {
  if (auto old = body_.lock()) old->removeFromSuperview();
  body_ = body;
  if (body) addSubview(body);
  setNeedsLayout();
}

double ActivityCardView::preferredHeight() const {
  if (!expanded_) return headerHeight;
  double more = moreButton_->isHidden() ? 0 : moreHeight;
  // With a body 120 high and the button shown this is 120 + 46 + 22 + 6 + 2 = 196.
  return bodyHeight_ + bodyTop + more + WorkspaceCard::bottomPadding + WorkspaceCard::bottomGap;
}

Rect ActivityCardView::cardFrame() const {
  double y = headerCenterY - selectionHeight / 2;
  double width = std::max(0.0, bounds().size.width - 2 * cardInset);
  // The gap below is taken off only when expanded: a height of 200 leaves 200 - 6 - 2 = 192, a
  // folded 44 leaves 38.
  double height = std::max(0.0, bounds().size.height - y - (expanded_ ? WorkspaceCard::bottomGap : 0));
  return {{cardInset, y}, {width, height}};
}

void ActivityCardView::layout() {
  double width = bounds().size.width;
  header_->setFrame({{0, 0}, {width, headerHeight}});
  if (auto body = body_.lock()) {
    body->setHidden(!expanded_);
    body->setFrame({{0, bodyTop}, {width, bodyHeight_}});
  }
  // Folding hides the button, but expanding does not show it again; that is left to the caller.
  if (!expanded_) moreButton_->setHidden(true);
  moreButton_->setFrame({{titleInset, bodyHeight_ + bodyTop}, {std::max(0.0, width - titleInset - cardInset), moreHeight}});
}

void ActivityCardView::draw(const Rect&) {
  if (cairo_t* cr = platform::GraphicsContext::current())
    WorkspaceCard::paint(cr, CardSegment::whole, cardFrame(), false, true, sidebarDrawsDark(*this));
}

bool ActivityCardView::headerTakesClick(platform::Point inWindow) const {
  platform::Point inCard = convertPointFrom(inWindow, nullptr);
  if (!header_->frame().contains(inCard)) return false;
  platform::View* hit = header_->hitTest(inCard);
  // Climbs from the view that was hit towards the header; meeting a button first means the press
  // is the button's own.
  for (platform::View* view = hit; view != nullptr; view = view->superview()) {
    if (view == header_.get()) return true;
    if (dynamic_cast<SidebarButton*>(view) != nullptr) return false;
  }
  // A point inside the header's frame that hits no view still counts as the header's.
  return hit == nullptr;
}

// A press on the card never reaches the window, so it cannot drag it.
void ActivityCardView::mouseDown(const platform::MouseEvent& event) {
  // The header spans the full width, so with this test first a press in its side margins toggles
  // as well.
  if (headerTakesClick(event.locationInWindow)) {
    if (onToggle) onToggle();
    return;
  }
  if (!cardFrame().contains(convertPointFrom(event.locationInWindow, nullptr))) View::mouseDown(event);
}

}  // namespace orvane
