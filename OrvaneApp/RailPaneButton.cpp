/*
 * Shows one pane in the rail and passes its clicks and hovers to an owner. set() turns the pane's
 * state into the icon, status mark and accessibility text that are kept until the next call.
 * Drawing uses this kept state and draws nothing before the first set(). Hover is kept per button,
 * and the buttons of one owner together decide when nothing is hovered any more.
 */
#include "OrvaneApp/RailPaneButton.h"

#include "OrvaneApp/WorkspaceCard.h"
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

}  // namespace

// Progress counts only while the pane runs: a failed or finished pane that still carries a value
// gets the plain finished mark.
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
  // Must run before pane_ is replaced, because it compares the old focus with the new one. The
  // superview is asked to redraw since a selection can reach beyond this button's own bounds.
  if (superview() && (!pane_ || pane_->focused != pane.focused)) {
    superview()->setNeedsDisplayInRect(selectionDirtyRect(frame()));
  }
  pane_ = pane;
  ring_ = RailStatusMark::of(pane.mark, pane.progress);
  image_ = pane.icon.icon.image(dark);
  tint_ = PaneIcon::tint(pane.icon.icon, dark, kSecondary, std::nullopt);
  faint_ = pane.icon.icon.tinted;
  accessibilityValue_ = pane.detail;
  if (auto word = stateWord(pane.mark); !word.empty()) {
    // A detail "build" with a failed mark reads "build, failed"; with no detail it is just
    // "failed".
    accessibilityValue_ += (accessibilityValue_.empty() ? "" : ", ") + std::string(word);
  }
  setNeedsDisplay();
  // The pointer has not moved but the pane under it may be another, so the owner hears of the
  // hover again.
  if (hovered_ && owner) owner->paneButtonHovered(this);
}

void RailPaneButton::setHovered(bool hovered) {
  // Repeated calls stop here, so the owner hears only of real changes.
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
    // Covers the order in which the new button is entered before the old one is left. If B already
    // has the hover when A loses it, a null from A would wipe out B's report.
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
  // The pane's view is held weakly; a click after it is gone does nothing.
  if (auto view = pane_->view.lock()) owner->paneButtonSelected(*view);
}

void RailPaneButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr || !pane_) return;
  const bool dark = sidebarDrawsDark(*this);
  // Focus wins over hover, so a focused button looks the same under the pointer.
  if (pane_->focused) {
    WorkspaceCard::drawRailSelection(cr, bounds(), dark);
  } else if (hovered_) {
    sidebarFillRoundedRect(cr, bounds(), 6,
                           SidebarColor::labelColor().withAlphaComponent(WorkspaceCard::hoverAlpha), dark);
  }
}

void RailPaneButton::mouseUp(const platform::MouseEvent& event) {
  // A release outside the bounds is no click. The owner is told of the end of the press in either
  // case, and after the click.
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr))) click();
  if (owner) owner->paneButtonPressEnded();
}

}  // namespace orvane
