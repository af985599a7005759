/*
 * Keeps a sidebar row's visual state, works out its card and selection rectangles, and places two
 * backdrop views inside a header row. Setters store a value and ask for a redraw, while the
 * geometry is computed from the current bounds whenever it is requested. A header row needs
 * configure() to insert its backdrops; layout() then places them around the cell's position.
 */
#include "OrvaneApp/SidebarRowView.h"

#include <algorithm>
#include <chrono>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Rect;

void SidebarRowView::setHeadingHeight(double height) {
  headingHeight_ = height;
  setNeedsDisplay();
}

void SidebarRowView::setContextMenuTarget(bool target) {
  contextMenuTarget_ = target;
  setNeedsDisplay();
}

void SidebarRowView::setCardSegment(std::optional<CardSegment> segment) {
  cardSegment_ = segment;
  setNeedsDisplay();
}

void SidebarRowView::setHovered(bool hovered) {
  // An unchanged value returns early, so repeated hover reports cost no redraw.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
}

void SidebarRowView::setSelected(bool selected) {
  selected_ = selected;
  setNeedsDisplay();
}

void SidebarRowView::setPreviousRowSelected(bool selected) {
  previousSelected_ = selected;
  setNeedsDisplay();
}

// A second flash starts a second timer; the first to fire ends the flash.
void SidebarRowView::flash() {
  flashing_ = true;
  setNeedsDisplay();
  // The timer holds the row weakly, so a row released during its flash is not kept alive and the
  // block then does nothing.
  std::weak_ptr<View> weak = weak_from_this();
  auto delay = std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(flashSeconds));
  platform::DispatchQueue::main().asyncAfter(delay, [weak] {
    auto row = std::static_pointer_cast<SidebarRowView>(weak.lock());
    if (!row) return;
    row->flashing_ = false;
    row->setNeedsDisplay();
  });
}

std::optional<Rect> SidebarRowView::cardFrame() const {
  if (!cardSegment_) return std::nullopt;
  Rect frame = bounds().insetBy(cardInset, 0);
  if (cardSegment_ == CardSegment::bottom) frame.size.height = std::max(0.0, frame.size.height - WorkspaceCard::bottomGap);
  return frame;
}

Rect SidebarRowView::selectionRect() const {
  // In a card the selection fills the card's rectangle, and both selectionInset and the heading
  // height are ignored.
  if (auto card = cardFrame()) return *card;
  // A 280 by 60 row with inset 17 and heading 22 gives x 17, y 1 + 22 = 23, width 246 and height
  // 58 - 22 = 36.
  Rect rect = bounds().insetBy(selectionInset.value_or(2), 1);
  rect.origin.y += headingHeight_;
  rect.size.height = std::max(0.0, rect.size.height - headingHeight_);
  return rect;
}

// Empty until selectionInset is set, even for a row in a card. The second value is the corner
// radius.
std::optional<std::pair<Rect, double>> SidebarRowView::selectionShape() const {
  if (!selectionInset) return std::nullopt;
  return std::pair{selectionRect().insetBy(0.75, 0.75), cardSegment_ ? WorkspaceCard::radius - 1 : 5.0};
}

namespace {

// Transparent to the mouse, so clicks reach the row's cell.
class Backdrop : public platform::View {
 public:
  using View::View;
  platform::View* hitTest(platform::Point) override { return nullptr; }
};

}  // namespace

SidebarHeaderRowView::SidebarHeaderRowView()
    : selection_(std::make_shared<Backdrop>()), card_(std::make_shared<Backdrop>()) {}

void SidebarHeaderRowView::configure(bool activeCollapsed) {
  // The selection goes in first because the card is placed relative to it. Later calls find both
  // inserted and add nothing.
  if (!selection_->superview()) addSubview(selection_, Ordering::below, nullptr);
  if (!card_->superview()) addSubview(card_, Ordering::above, selection_.get());
  selection_->setHidden(!activeCollapsed);
  setNeedsLayout();
}

void SidebarHeaderRowView::setCardSegment(CardSegment segment) {
  segment_ = segment;
  card_->setNeedsDisplay();
  setNeedsLayout();
}

void SidebarHeaderRowView::layout() {
  auto view = cell.lock();
  double top = view ? view->frame().minY() : 0;
  double y = top + headerCenterY - selectionHeight / 2;
  double width = std::max(0.0, bounds().size.width - 2 * SidebarRowView::cardInset);
  selection_->setFrame({{SidebarRowView::cardInset, y}, {width, selectionHeight}});
  // A top segment stretches to the row's lower edge so that it can meet the rows below.
  double height = segment_ == CardSegment::top ? std::max(0.0, bounds().size.height - y) : selectionHeight;
  card_->setFrame({{SidebarRowView::cardInset, y}, {width, height}});
}

}  // namespace orvane
