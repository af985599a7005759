/*
 * Turns a pane's state into a button with an icon, a hover look and a status ring, and passes
 * pointer events on to the owner. set() takes in a new pane: it derives the mark from the urgency,
 * updates the ring subview and stores the image and tint that draw() later paints. The free
 * functions place and paint the ring and selection bar for a view given by its bounds or frame.
 * Hover and press calls go through the owner pointer, and each use first checks it for null.
 */
#include "OrvaneApp/activity/RailPaneButton.h"

#include <cairo.h>

#include <numbers>

#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"
#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

constexpr PaneIcon::Colour kSecondary{0.5, 0.5, 0.5};

std::string_view stateWord(ActivityUrgency urgency) {
  switch (urgency) {
    case ActivityUrgency::needsYou: return "needs input";
    case ActivityUrgency::failed: return "failed";
    case ActivityUrgency::running: return "running";
    case ActivityUrgency::done: return "done";
    case ActivityUrgency::other: return "";
  }
  return "";
}

SidebarColor statusColor(StatusColor color) {
  switch (color) {
    case StatusColor::orange: return SidebarColor::systemOrange();
    case StatusColor::red: return SidebarColor::systemRed();
    case StatusColor::green: return SidebarColor::systemGreen();
  }
  return SidebarColor::systemGreen();
}

// A mark without a colour gets the label colour made opaque. A progress mark that carries no
// progress value is shown as working, so the optional is never read while empty.
StatusMark statusMark(const RailStatusMark& mark) {
  const SidebarColor color = mark.color ? statusColor(*mark.color) : SidebarColor::labelColor().madeOpaque();
  switch (mark.kind) {
    case RailStatusMark::Kind::needsInput: return StatusMark(StatusMark::Kind::needsInput(), color);
    case RailStatusMark::Kind::finished: return StatusMark(StatusMark::Kind::finished(), color);
    case RailStatusMark::Kind::working: return StatusMark(StatusMark::Kind::working(), color);
    case RailStatusMark::Kind::progress:
      if (mark.progress) return StatusMark::progress(*mark.progress, color);
      return StatusMark(StatusMark::Kind::working(), color);
  }
  return StatusMark(StatusMark::Kind::working(), color);
}

constexpr double kRingSide = StatusRingView::Metrics::compact().side;

}  // namespace

// The button is flipped, so y = 0 is its top edge and the ring sits in the top-right corner. The
// disc uses this same frame, which keeps the two aligned.
platform::Rect railRingFrame(const platform::Rect& bounds) {
  return {{bounds.maxX() - kRingSide, 0}, {kRingSide, kRingSide}};
}

std::shared_ptr<StatusRingView> railMakeRing() {
  auto ring = std::make_shared<StatusRingView>();
  ring->setMetrics(StatusRingView::Metrics::compact());
  ring->setHidden(true);
  return ring;
}

void railShowRing(StatusRingView& ring, const std::optional<RailStatusMark>& mark, bool entrance,
                  const platform::Rect& buttonBounds) {
  ring.setFrame(railRingFrame(buttonBounds));
  if (!mark) {
    ring.setHidden(true);
    return;
  }
  const StatusMark next = statusMark(*mark);
  std::optional<StatusMark::Entrance> played;
  // The entrance is worked out from the mark shown so far, so this must come before set() replaces
  // that mark and before the ring is unhidden. A hidden ring counts as having had no mark.
  if (entrance) played = next.entrance(ring.isHidden() ? std::nullopt : ring.mark());
  ring.set(next, played);
  ring.setHidden(false);
}

void railDrawRingDisc(cairo_t* cr, const platform::Rect& buttonBounds, bool dark) {
  const platform::Rect disc = railRingFrame(buttonBounds).insetBy(0.5, 0.5);
  // Clears any leftover path; otherwise cairo_arc would draw a line from the old current point to
  // the start of the circle.
  cairo_new_path(cr);
  cairo_arc(cr, disc.midX(), disc.midY(), disc.size.width / 2, 0, 2 * std::numbers::pi);
  sidebarSetColor(cr, SidebarColor::windowBackground(), dark);
  cairo_fill(cr);
}

void railDrawSelectionBar(cairo_t* cr, const platform::View& button, bool selected, bool dark) {
  if (selected && !button.isHidden()) WorkspaceCard::drawRailSelection(cr, button.frame(), dark);
}

RailPaneButton::RailPaneButton() : ringView_(railMakeRing()) {
  setClipsToBounds(false);
  addSubview(ringView_);
}

void RailPaneButton::layout() { ringView_->setFrame(railRingFrame(bounds())); }

// Progress counts only while running: a failed pane at 40 percent still gets a finished mark in
// red, with the progress dropped. Running marks leave the colour empty, and `other` has no mark at
// all, which hides the ring.
std::optional<RailStatusMark> RailStatusMark::of(ActivityUrgency urgency,
                                                 const std::optional<TerminalSessionMetadata::Progress>& progress) {
  switch (urgency) {
    case ActivityUrgency::needsYou: return RailStatusMark{Kind::needsInput, StatusColor::orange, std::nullopt};
    case ActivityUrgency::failed: return RailStatusMark{Kind::finished, StatusColor::red, std::nullopt};
    case ActivityUrgency::running:
      if (progress) return RailStatusMark{Kind::progress, std::nullopt, progress};
      return RailStatusMark{Kind::working, std::nullopt, std::nullopt};
    case ActivityUrgency::done: return RailStatusMark{Kind::finished, StatusColor::green, std::nullopt};
    case ActivityUrgency::other: return std::nullopt;
  }
  return std::nullopt;
}

void RailPaneButton::set(const SidebarRailView::Pane& pane, bool dark) {
  // Compares with the old pane, so it must run before pane_ is replaced. The bar is painted by the
  // superview outside this button's bounds, so the button's own setNeedsDisplay() would not reach
  // it.
  if (superview() && (!pane_ || pane_->focused != pane.focused)) {
    superview()->setNeedsDisplayInRect(selectionDirtyRect(frame()));
  }
  // Also needs the old pane. A button reused for another pane shows the new mark without an
  // entrance, since the change is not one of that pane's status.
  const bool samePane = pane_ && pane_->view.lock() == pane.view.lock();
  pane_ = pane;
  ring_ = RailStatusMark::of(pane.mark, pane.progress);
  railShowRing(*ringView_, ring_, samePane, bounds());
  image_ = pane.icon.icon.image(dark);
  tint_ = PaneIcon::tint(pane.icon.icon, dark, kSecondary, std::nullopt);
  faint_ = pane.icon.icon.tinted;
  accessibilityValue_ = pane.detail;
  // The state follows the detail after a comma, as in "~/src, failed". With an empty detail the
  // word stands alone, and an urgency without a word adds nothing.
  if (auto word = stateWord(pane.mark); !word.empty()) {
    accessibilityValue_ += (accessibilityValue_.empty() ? "" : ", ") + std::string(word);
  }
  setNeedsDisplay();
  // The pointer may rest on the button while its pane changes, with no new enter event, so the
  // owner is told again and can read the new pane.
  if (hovered_ && owner) owner->paneButtonHovered(this);
}

void RailPaneButton::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  setNeedsDisplay();
  if (!owner) return;
  if (hovered) {
    owner->paneButtonHovered(this);
    return;
  }
  // Tell the owner only when no other of its buttons took the hover.
  for (const auto& other : owner->paneButtons()) {
    // When the pointer moves between neighbours, the new button's enter may arrive before this
    // one's exit. Sending null then would wipe out the hover the neighbour has just reported.
    if (other.get() != this && other->isHovered()) return;
  }
  owner->paneButtonHovered(nullptr);
}

void RailPaneButton::clearHover() {
  if (!hovered_) return;
  hovered_ = false;
  setNeedsDisplay();
}

void RailPaneButton::click() {
  if (!pane_ || !owner) return;
  if (auto view = pane_->view.lock()) owner->paneButtonSelected(*view);
}

void RailPaneButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || !pane_) return;
  const bool dark = sidebarDrawsDark(*this);
  // The hover fill is painted first, beneath the icon, and a focused pane gets none.
  if (!showsSelection() && hovered_) {
    sidebarFillRoundedRect(cr, bounds(), 6,
                           SidebarColor::labelColor().withAlphaComponent(WorkspaceCard::hoverAlpha), dark);
  }
  if (image_) {
    constexpr double side = 20;
    const platform::Rect box{{(bounds().size.width - side) / 2, (bounds().size.height - side) / 2}, {side, side}};
    // Only an icon that is both tinted and faint is drawn at 0.7; others keep full opacity.
    PaneIconDrawing::draw(cr, *image_, box, tint_, tint_ && faint_ ? 0.7 : 1);
  }
  // Painted after the icon to cover its corner, so the ring subview, which draws on top of this
  // view, stands on plain background.
  if (!ringView_->isHidden()) railDrawRingDisc(cr, bounds(), dark);
}

void RailPaneButton::mouseDown(const platform::MouseEvent& event) {
  // A press ends the owner's hover state at once, though hovered_ itself stays as it was.
  if (owner) owner->paneButtonHovered(nullptr);
  platform::Event press;
  press.type = platform::EventType::leftMouseDown;
  press.mouse = event;
  // The callbacks hold the button weakly, so one that runs after the button is gone does nothing,
  // and they don't keep the button alive themselves.
  const std::weak_ptr<View> weak = weak_from_this();
  const auto button = [weak] { return std::static_pointer_cast<RailPaneButton>(weak.lock()); };
  const std::shared_ptr<View> pane = pane_ ? pane_->view.lock() : nullptr;
  TerminalSidebarDrag::track(
      pane, nullptr, shared_from_this(), std::nullopt, press,
      [button] {
        if (auto b = button()) b->click();
      },
      [button] {
        if (auto b = button(); b && b->owner) b->owner->paneButtonDragStarted();
      },
      [button] {
        if (auto b = button(); b && b->owner) b->owner->paneButtonPressEnded();
      });
}

}  // namespace orvane
