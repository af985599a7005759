/*
 * Draws a workspace's chevron with its status ring and turns mouse presses into callbacks. Changes
 * of workspace or fold state go through one update that derives the ring from the status, decides
 * on the entrance and hands both to the ring view. The selection bar lies outside the button and
 * is drawn by the view that holds it, so changes that can show or hide the bar mark both views for
 * redrawing.
 */
#include "OrvaneApp/activity/RailCaretButton.h"

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

ActivityUrgency RailCaretButton::mark() const {
  return unfolded_ ? ActivityUrgency::other : activitySidebarStatusUrgency(workspace_.status, false);
}

RailCaretButton::RailCaretButton() : ringView_(railMakeRing()) {
  setClipsToBounds(false);
  addSubview(ringView_);
}

void RailCaretButton::updateMark(bool entrance) {
  auto next = RailStatusMark::of(mark(), activitySidebarStatusProgress(workspace_.status));
  // The comparison needs the old ring, so it comes before the assignment. A ring that disappears
  // or stays equal gets no entrance.
  entrance_ = entrance && next && next != ring_;
  ring_ = next;
  railShowRing(*ringView_, ring_, entrance_, bounds());
}

std::vector<platform::AccessibilityElement> RailCaretButton::accessibilityElements() const {
  std::vector<platform::AccessibilityElement> elements;
  for (size_t i = 0; i < accessibilityCustomActions.size(); ++i) {
    const AccessibilityAction& action = accessibilityCustomActions[i];
    // The index keeps the identifiers distinct when two actions share a name.
    elements.push_back({"action " + std::to_string(i),
                        {.role = platform::AccessibilityRole::button, .label = action.name, .pressable = true},
                        bounds(),
                        action.handler});
  }
  return elements;
}

void RailCaretButton::layout() { ringView_->setFrame(railRingFrame(bounds())); }

void RailCaretButton::redrawSelection() {
  setNeedsDisplay();
  if (superview()) superview()->setNeedsDisplayInRect(RailPaneButton::selectionDirtyRect(frame()));
}

void RailCaretButton::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  redrawSelection();
}

void RailCaretButton::setUnfolded(bool unfolded) {
  if (unfolded == unfolded_) return;
  unfolded_ = unfolded;
  // mark() reads the fold state, so the new value must be stored first.
  updateMark(false);
  redrawSelection();
}

// A renamed workspace is a new caret to the eye: no entrance.
void RailCaretButton::setWorkspace(const SidebarRailView::Workspace& workspace) {
  if (workspace == workspace_) return;
  // Compared before the assignment, which would make the two titles equal.
  bool sameTitle = workspace.title == workspace_.title;
  workspace_ = workspace;
  updateMark(sameTitle);
  setNeedsDisplay();
}

void RailCaretButton::mouseDown(const platform::MouseEvent& event) {
  if (onPress) onPress();
  if (event.modifierFlags & platform::kModifierOption) {
    if (onOptionClick) onOptionClick();
    // Returning before tracking starts keeps the matching mouseUp from running the plain action as
    // well.
    return;
  }
  tracking_ = true;
  setNeedsDisplay();
}

void RailCaretButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const bool dark = sidebarDrawsDark(*this);
  if (!showsSelection() && tracking_) {
    sidebarFillRoundedRect(cr, bounds(), 7,
                           SidebarColor::labelColor().withAlphaComponent(WorkspaceCard::hoverAlpha), dark);
  }
  const PaneIcon::Image chevron = SidebarButton::symbol(this->chevron(), 12);
  const SidebarColor colour =
      showsSelection() ? SidebarColor::labelColor() : TerminalSidebarView::secondaryColor(dark);
  sidebarDrawImage(cr, *chevron, sidebarSymbolBox(*chevron, bounds()), colour, dark);
  // Painted after the chevron so that the disc covers whatever part of it lies under the ring.
  if (!ringView_->isHidden()) railDrawRingDisc(cr, bounds(), dark);
}

void RailCaretButton::mouseUp(const platform::MouseEvent& event) {
  if (!tracking_) return;
  // Tracking ends wherever the mouse is released; only a release inside the bounds runs the
  // action, and it runs last, after the state is settled.
  tracking_ = false;
  setNeedsDisplay();
  if (bounds().contains(convertPointFrom(event.locationInWindow, nullptr)) && action) action();
}

}  // namespace orvane
