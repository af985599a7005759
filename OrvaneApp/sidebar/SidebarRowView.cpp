/*
 * Paints the sidebar's row backgrounds from state that setters store before asking for a redraw. A
 * list row draws everything itself, back to front: flash, card segment, hover, selection, then the
 * context menu's mark, with selectionRect() giving the area for all but the card. A header row
 * draws nothing itself; it positions a selection view and a card view, which paint on their own.
 * Both kinds go through WorkspaceCard, so their segments join into one card.
 */
#include "OrvaneApp/sidebar/SidebarRowView.h"

#include <cairo.h>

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
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
}

void SidebarRowView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setNeedsDisplay();
}

// The row above matters here because the divider sits at this row's top edge, where a selection in
// either row would touch it.
void SidebarRowView::setPreviousRowSelected(bool selected) {
  if (previousSelected_ == selected) return;
  previousSelected_ = selected;
  setNeedsDisplay();
}

// A second flash starts a second timer; the first to fire ends the flash.
void SidebarRowView::flash() {
  flashing_ = true;
  setNeedsDisplay();
  // The row may be gone before the timer fires, so the block holds it weakly and does nothing in
  // that case.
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
  // Only the bottom segment gives up height, for the gap after the card; the others fill the row
  // so that neighbouring segments meet. The lower limit of 0 covers a row shorter than the gap.
  if (cardSegment_ == CardSegment::bottom) frame.size.height = std::max(0.0, frame.size.height - WorkspaceCard::bottomGap);
  return frame;
}

Rect SidebarRowView::selectionRect() const {
  // A card segment takes precedence: its frame is used whole, and neither selectionInset nor the
  // heading height applies. Without one, a 300 by 60 row with a heading of 20 and no inset set
  // becomes 296 by 58 at (2, 1), then 296 by 38 at (2, 21).
  if (auto card = cardFrame()) return *card;
  Rect rect = bounds().insetBy(selectionInset.value_or(2), 1);
  rect.origin.y += headingHeight_;
  rect.size.height = std::max(0.0, rect.size.height - headingHeight_);
  return rect;
}

std::optional<std::pair<Rect, double>> SidebarRowView::selectionShape() const {
  // For a row with a card segment the inset's value has no effect, but its presence still chooses
  // between the accent shape and the plain highlight.
  if (!selectionInset) return std::nullopt;
  return std::pair{selectionRect().insetBy(0.75, 0.75), cardSegment_ ? WorkspaceCard::radius - 1 : 5.0};
}

namespace {

// AppKit's unemphasized selected content background.
SidebarColor unemphasizedSelection() { return SidebarColor::labelColor().withAlphaComponent(0.1); }

}  // namespace

void SidebarRowView::drawBackground(cairo_t* cr, bool dark) const {
  if (flashing_) sidebarFillRoundedRect(cr, selectionRect(), 6, unemphasizedSelection(), dark);
  // Hover is passed as false because the row tints itself just below, over the painted card. The
  // flash was filled first and so lies beneath the card.
  if (auto card = cardFrame()) WorkspaceCard::paint(cr, *cardSegment_, *card, false, drawsDivider(), dark);
  if (showsHover())
    sidebarFillRoundedRect(cr, selectionRect(), 6, WorkspaceCard::color(WorkspaceCard::hoverColor(dark)),
                           dark);
}

void SidebarRowView::drawSelection(cairo_t* cr, bool dark) const {
  if (auto shape = selectionShape()) {
    WorkspaceCard::drawSelection(cr, shape->first, shape->second, dark);
    return;
  }
  // The platform's own selection: a plain rounded highlight.
  sidebarFillRoundedRect(cr, selectionRect(), 5, unemphasizedSelection(), dark);
}

void SidebarRowView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const bool dark = sidebarDrawsDark(*this);
  drawBackground(cr, dark);
  if (selected_) drawSelection(cr, dark);
  if (!contextMenuTarget_) return;
  // Same geometry as selectionShape(), but worked out here because that returns nothing without a
  // selectionInset, and the mark is drawn for such rows too.
  const Rect rect = selectionRect().insetBy(0.75, 0.75);
  WorkspaceCard::drawSelection(cr, rect, cardSegment_ ? WorkspaceCard::radius - 1 : 5.0, dark,
                               WorkspaceCard::menuTargetFillAlpha);
}

void WorkspaceSelectionBackground::draw(const platform::Rect&) {
  WorkspaceCard::drawSelection(platform::GraphicsContext::current(), bounds().insetBy(0.75, 0.75),
                               WorkspaceCard::radius - 1, sidebarDrawsDark(*this));
}

void WorkspaceCardView::draw(const platform::Rect&) {
  WorkspaceCard::paint(platform::GraphicsContext::current(), segment, bounds(), drawsHover(), true,
                       sidebarDrawsDark(*this));
}

// Both subviews exist from construction, so the setters and getters work before configure()
// attaches them.
SidebarHeaderRowView::SidebarHeaderRowView()
    : selection_(std::make_shared<WorkspaceSelectionBackground>()),
      card_(std::make_shared<WorkspaceCardView>()) {}

void SidebarHeaderRowView::setHovered(bool hovered) {
  hovered_ = hovered;
  if (card_->hovered == hovered) return;
  card_->hovered = hovered;
  card_->setNeedsDisplay();
}

void SidebarHeaderRowView::setCardSelected(bool selected) {
  if (card_->selected == selected) return;
  card_->selected = selected;
  card_->setNeedsDisplay();
}

void SidebarHeaderRowView::configure(bool activeCollapsed) {
  // Rows can be configured repeatedly, so each subview is added only while it has no parent. The
  // selection goes in first, behind everything, because the card is then placed directly above it;
  // the row's other content stays in front of both.
  if (!selection_->superview()) addSubview(selection_, Ordering::below, nullptr);
  if (!card_->superview()) addSubview(card_, Ordering::above, selection_.get());
  selection_->setHidden(!activeCollapsed);
  setNeedsLayout();
}

void SidebarHeaderRowView::setCardSegment(CardSegment segment) {
  // The segment is kept twice: segment_ sets the card's height in layout() and the card's own copy
  // sets how it paints. Both must match before the work can be skipped.
  if (segment_ == segment && card_->segment == segment) return;
  segment_ = segment;
  card_->segment = segment;
  card_->setNeedsDisplay();
  setNeedsLayout();
}

// The list's poll lays the rows out every second: a frame that stays where
// it is redraws nothing, so the window is not painted again for it.
void SidebarHeaderRowView::layout() {
  auto view = cell.lock();
  // With no live cell the card is placed as if the cell began at the row's top.
  double top = view ? view->frame().minY() : 0;
  double y = top + headerCenterY - selectionHeight / 2;
  double width = std::max(0.0, bounds().size.width - 2 * SidebarRowView::cardInset);
  // A top segment runs down to the row's bottom edge to meet the terminal row below. Any other
  // segment keeps the selection's height, and the selection keeps it in both cases.
  double height = segment_ == CardSegment::top ? std::max(0.0, bounds().size.height - y) : selectionHeight;
  const platform::Rect selection{{SidebarRowView::cardInset, y}, {width, selectionHeight}};
  const platform::Rect card{{SidebarRowView::cardInset, y}, {width, height}};
  if (selection_->frame() != selection) selection_->setFrame(selection);
  if (card_->frame() != card) card_->setFrame(card);
}

}  // namespace orvane
