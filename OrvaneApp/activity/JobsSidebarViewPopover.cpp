// The activity popover of the minimal style: opened by the pointer over
// the rail's count button (and closed a grace time after the pointer left
// both button and list), or from the keyboard (and kept until Escape, a
// change of style or the last entry going away). The activity table moves
// from the card into the popover while the style is minimal.

#include <algorithm>
#include <chrono>
#include <utility>

#include "OrvaneApp/activity/JobsSidebarView.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

void JobsSidebarView::openActivityPopover(bool takingKeyboard) {
  if (style != Style::minimal || entries_.empty() || !window()) return;
  if (!popover_) {
    popover_ = std::make_unique<RailSidePanel>(hover_, true);
    popover_->onKeyDown = [this](const platform::KeyEvent& event) { return keyMonitor(event, popover_.get()); };
  }
  popover_->setBecomesKey(takingKeyboard);
  keepsOpen_ = takingKeyboard;
  if (scroll_->superview() != hover_.get()) {
    scroll_->removeFromSuperview();
    hover_->addSubview(scroll_);
  }
  if (tableStale_) {
    tableStale_ = false;
    table_->reloadData();
  }
  sizeActivityPopover(true);
  if (!isActivityPopoverShown()) return;
  setRailActivityOpen(true);
  updateAnimation();
  if (!takingKeyboard) return;
  popover_->makeKeyAndOrderFront();
  popoverHoldsKeys_ = true;
  keyMonitorInstalled_ = true;
  // The most urgent job first: Return goes straight to it.
  table_->setKeyRow(0);
}

void JobsSidebarView::closeActivityPopover() {
  keyMonitorInstalled_ = false;
  table_->setKeyRow(-1);
  ++closeTimer_;
  keepsOpen_ = false;
  listHovered_ = false;
  setRailActivityOpen(false);
  if (!isActivityPopoverShown()) return;
  const bool wasKey = std::exchange(popoverHoldsKeys_, false) || popover_->isKeyWindow();
  popover_->hide();
  if (platform::Window* own = window(); own && wasKey) own->makeKeyAndOrderFront();
  updateAnimation();
}

void JobsSidebarView::toggleActivityPopover() {
  if (isActivityPopoverShown()) {
    closeActivityPopover();
  } else {
    openActivityPopover(true);
  }
}

void JobsSidebarView::sizeActivityPopover(bool showing) {
  if (style != Style::minimal || !window() || !popover_ || !(showing || popover_->isVisible())) return;
  if (scroll_->superview() != hover_.get() || !popoverAnchor) return;
  auto anchor = popoverAnchor();
  if (!anchor) return;
  double x = anchor->railMidX + SidebarRailView::caretSize * 0.5 + RailSidePanel::gap;
  double natural = 0;
  for (const auto& entry : entries_) natural = std::max(natural, rowMeasures.naturalWidth(entry));
  if (natural > 0) natural += rowMeasures.legacyScrollerWidth;
  double available = anchor->windowMaxX - x - RailSidePanel::gap;
  double width = std::max(std::min(available, activityPopoverWidth),
                          std::min(available, std::min(activityPopoverMaxWidth, natural)));
  table_->setFrame({{0, 0}, {width, table_->frame().size.height}});
  if (noteColumnWidth(width)) table_->noteHeightOfRowsChanged();
  double rows = 0;
  for (const auto& entry : entries_) rows += rowMeasures.height(entry, width);
  double h = std::clamp(rows, minimumListHeight, maximumListHeight);
  hover_->setFrame({{0, 0}, {width, h + 2 * listPadding}});
  scroll_->setFrame({{0, listPadding}, {width, h}});
  popover_->show(*window(), {{x, anchor->countBottom}, {width, h + 2 * listPadding}}, sidebarDrawsDark(*this));
}

void JobsSidebarView::activityCountHover(bool inside) {
  countHovered_ = inside;
  if (inside && !isActivityPopoverShown()) openActivityPopover(false);
  activityHoverChanged();
}

// Once the pointer has been over a keyboard-opened list, leaving closes it.
void JobsSidebarView::activityListHover(bool inside) {
  listHovered_ = inside;
  if (inside) keepsOpen_ = false;
  activityHoverChanged();
}

void JobsSidebarView::activityHoverChanged() {
  uint64_t timer = ++closeTimer_;
  if (!isActivityPopoverShown() || keepsOpen_ || countHovered_ || listHovered_) return;
  std::weak_ptr<View> weak = weak_from_this();
  auto grace = std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(SidebarRailView::stripGrace));
  platform::DispatchQueue::main().asyncAfter(grace, [weak, timer] {
    auto self = std::static_pointer_cast<JobsSidebarView>(weak.lock());
    // A later hover change or a close cancelled this timer.
    if (!self || self->closeTimer_ != timer) return;
    if (!self->keepsOpen_ && !self->countHovered_ && !self->listHovered_) self->closeActivityPopover();
  });
}

bool JobsSidebarView::keyMonitor(const platform::KeyEvent& event, const platform::Window* from) {
  if (!keyMonitorInstalled_) return false;
  if (popover_ && !popover_->isVisible()) {
    closeActivityPopover();
    return false;
  }
  if (from != popover_.get()) return false;
  if (event.keyCode == escapeKeyCode) {
    closeActivityPopover();
    return true;
  }
  return listKey(event);
}

bool JobsSidebarView::listKey(const platform::KeyEvent& event) {
  constexpr uint32_t chords =
      platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;
  if ((event.modifierFlags & chords) != 0 || table_->numberOfRows() == 0) return false;
  const int row = table_->keyRow(), last = table_->numberOfRows() - 1;
  switch (event.keyCode) {
    case downKeyCode:
      table_->setKeyRow(row < 0 ? 0 : row + 1);
      return true;
    case upKeyCode:
      table_->setKeyRow(row < 0 ? last : std::max(row - 1, 0));
      return true;
    case homeKeyCode:
      table_->setKeyRow(0);
      return true;
    case endKeyCode:
      table_->setKeyRow(last);
      return true;
    case returnKeyCode:
    case keypadEnterKeyCode:
    case spaceKeyCode:
      // Chosen, the list has done its work: the keys go with the job.
      if (row < 0) return true;
      closeActivityPopover();
      activate(row);
      return true;
    default:
      return false;
  }
}

// The terminal window takes the keys back, and the popover stays open.
void JobsSidebarView::activateClicked(int row) {
  if (auto view = table_->rowView(row)) view->flash();
  if (popoverHoldsKeys_) {
    popoverHoldsKeys_ = false;
    popover_->setBecomesKey(false);
    if (platform::Window* own = window()) own->makeKeyAndOrderFront();
  }
  activate(row);
}

void JobsSidebarView::setRailActivityOpen(bool open) {
  if (railActivityOpen_ == open) return;
  railActivityOpen_ = open;
  if (onRailActivityOpen) onRailActivityOpen(open);
}

// The table lives in the card in the full style and in the popover in
// the minimal one.
void JobsSidebarView::setStyle(Style newStyle) {
  closeActivityPopover();
  if (style == newStyle) return;
  style = newStyle;
  if (style == Style::full) {
    card_->setBody(scroll_);
  } else {
    card_->setBody(nullptr);
  }
  refreshEntries();
  refreshVisibility();
}

}  // namespace orvane
