/*
 * Shows a row of status dots and, on request, a popover that spells them out. Marks and hover text
 * are set separately; new text refits and moves an open popover, and empty text closes it. The
 * popover's panel is made at the first showing and kept, and it closes when the button is pressed
 * or leaves its window.
 */
#include "OrvaneApp/sidebar/WorkspaceStatusButton.h"

#include <algorithm>

#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/Window.h"

namespace orvane {

WorkspaceStatusButton::WorkspaceStatusButton(platform::Rect frame)
    : SidebarButton(frame),
      dots_(std::make_shared<WorkspaceDotStack>()),
      detailLabel_(std::make_shared<SidebarLabel>()) {
  title.clear();
  dots_->spacing = 2;
  addSubview(dots_);
}

// Defined here because destroying panel_ needs the full RailSidePanel type.
WorkspaceStatusButton::~WorkspaceStatusButton() = default;

void WorkspaceStatusButton::setMarks(std::vector<StatusMark> marks) {
  marks_ = std::move(marks);
  // Rings are reused: only the surplus or the shortfall at the end changes, then each ring is set
  // anew.
  while (dots_->arrangedSubviews().size() > marks_.size()) {
    dots_->removeArrangedSubview(*dots_->arrangedSubviews().back());
  }
  while (dots_->arrangedSubviews().size() < marks_.size()) {
    dots_->addArrangedSubview(std::make_shared<StatusRingView>());
  }
  const auto rings = markViews();
  for (size_t i = 0; i < marks_.size() && i < rings.size(); ++i) {
    // The texts reach the user through the popover only.
    rings[i]->set(StatusMark(marks_[i].kind, marks_[i].color), std::nullopt);
  }
  setNeedsLayout();
}

std::vector<std::shared_ptr<StatusRingView>> WorkspaceStatusButton::markViews() const {
  std::vector<std::shared_ptr<StatusRingView>> rings;
  for (const auto& view : dots_->arrangedSubviews()) {
    if (auto ring = std::dynamic_pointer_cast<StatusRingView>(view)) rings.push_back(std::move(ring));
  }
  return rings;
}

// Runs that are all empty count as no text, just like an empty list.
bool WorkspaceStatusButton::hoverTextEmpty() const {
  for (const SidebarTextRun& run : hoverText_) {
    if (!run.text.empty()) return false;
  }
  return true;
}

void WorkspaceStatusButton::fitDetails() {
  detailLabel_->setRuns(hoverText_);
  detailLabel_->sizeToFit();
  // The inset of 10 and 8 is repeated on the far sides below: a label of 80 by 30 gives a popover
  // of 100 by 46.
  detailLabel_->setFrameOrigin({10, 8});
  const platform::Size size = detailLabel_->frame().size;
  details_.contentSize = {size.width + 20, size.height + 16};
}

void WorkspaceStatusButton::setHoverText(std::vector<SidebarTextRun> text) {
  hoverText_ = std::move(text);
  // Closing clears details_.shown, so the next line returns for empty text too.
  if (hoverTextEmpty()) hideDetails();
  if (!details_.shown) return;
  fitDetails();
  placeDetails();
}

void WorkspaceStatusButton::showDetails() {
  if (window() == nullptr || isHidden() || hoverTextEmpty()) return;
  fitDetails();
  details_.shown = true;
  if (!panel_) panel_ = std::make_unique<RailSidePanel>(detailLabel_, false);
  placeDetails();
}

void WorkspaceStatusButton::hideDetails() {
  details_.shown = false;
  if (panel_) panel_->hide();
}

void WorkspaceStatusButton::placeDetails() {
  platform::Window* w = window();
  if (!panel_ || w == nullptr) return;
  // Screen coordinates: y grows upwards, so below is a smaller y.
  const platform::Rect button = w->convertRectToScreen(convertRectTo(bounds(), nullptr));
  const platform::Size size = details_.contentSize;
  double x = std::round(button.midX() - size.width / 2);
  double y = button.minY() - RailSidePanel::gap - size.height;
  if (const auto visible = w->screenVisibleFrame()) {
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow; a popover wider than the screen starts at its left edge. On a screen from 0 to
    // 1000, a width of 200 at x = 850 moves to 800.
    x = std::clamp(x, visible->minX(), std::max(visible->minX(), visible->maxX() - size.width));
    if (y < visible->minY()) y = button.maxY() + RailSidePanel::gap;
  }
  panel_->show(*w, {{x, y}, size}, sidebarDrawsDark(*this));
}

void WorkspaceStatusButton::mouseDown(const platform::MouseEvent& event) {
  hideDetails();
  SidebarButton::mouseDown(event);
}

void WorkspaceStatusButton::viewDidMoveToWindow() {
  // Without a window the popover could no longer be placed, so it must not stay open.
  if (window() == nullptr) hideDetails();
  SidebarButton::viewDidMoveToWindow();
}

std::vector<platform::TrackingArea> WorkspaceStatusButton::trackingAreas() const {
  // The rectangle is empty because tracking in the visible rect ignores it and follows the view.
  return {{{},
           platform::kTrackingMouseEnteredAndExited | platform::kTrackingActiveAlways |
               platform::kTrackingInVisibleRect,
           nullptr}};
}

void WorkspaceStatusButton::layout() {
  const platform::Size fit = dots_->fittingSize();
  // Centers the dots vertically: dots 10 high in a button of 24 start at 7.
  dots_->setFrame({{0, (bounds().size.height - fit.height) / 2}, fit});
  dots_->layout();
}

}  // namespace orvane
