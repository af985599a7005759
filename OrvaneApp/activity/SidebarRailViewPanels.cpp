// The rail's floating panels: the strip of a folded workspace's panes,
// opened by hovering its caret and closed a grace period after the pointer
// has left both caret and strip, and the label or pane card beside a
// hovered caret or pane button.
#include <chrono>
#include <cmath>

#include "OrvaneApp/activity/RailCaretButton.h"
#include "OrvaneApp/activity/RailCountButton.h"
#include "OrvaneApp/activity/RailPaneButton.h"
#include "OrvaneApp/activity/RailPaneLabel.h"
#include "OrvaneApp/activity/RailPaneStrip.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {
namespace {

// The strip's button row is centred this far below its top edge.
constexpr double kStripRowCenter = 22;
// A strip button's card keeps this far from the strip.
constexpr double kCardGap = 4;

}  // namespace

// A strip made transparent by a drag still counts as visible, so hover handling goes on treating
// it as open.
bool SidebarRailView::isStripVisible() const {
  return stripPanel_ && stripPanel_->isVisible() && stripIndex_;
}

bool SidebarRailView::isPaneLabelVisible() const { return paneLabelPanel_ && paneLabelPanel_->isVisible(); }

void SidebarRailView::hideLabelPanel() {
  if (paneLabelPanel_) paneLabelPanel_->hide();
}

// Made on first use. One panel serves the title label, the card beside the rail and the card of a
// strip button, so showing one replaces another.
RailSidePanel& SidebarRailView::labelPanel() {
  if (!paneLabelPanel_) paneLabelPanel_ = std::make_unique<RailSidePanel>(paneLabel_, false);
  return *paneLabelPanel_;
}

// Goes through window coordinates, and returns those when the rail is in no window.
platform::Rect SidebarRailView::screenRect(const platform::View& view) const {
  const platform::Rect rect = view.convertRectTo(view.bounds(), nullptr);
  const platform::Window* w = window();
  return w ? w->convertRectToScreen(rect) : rect;
}

// The lower bound is applied last, so a panel taller than the visible frame keeps its bottom edge
// on screen and runs over the top.
double SidebarRailView::clampToScreen(double y, double height) const {
  platform::Window* w = window();
  if (!w || !w->screenVisibleFrame()) return y;
  const platform::Rect visible = *w->screenVisibleFrame();
  y = std::min(y, visible.maxY() - height);
  return std::max(y, visible.origin.y);
}

// Entering a folded caret opens its strip, while an unfolded one gets just its title, as its panes
// already stand in the rail. A leave counts only for the caret last entered, so a late leave from
// the previous caret does not undo the new hover.
void SidebarRailView::caretHovered(int i, bool inside) {
  if (inside) {
    caretHovered_ = i;
    if (unfolded_.contains(i)) {
      // Must come before showLabel, since closing also hides the label panel. It cancels a pending
      // close too, so hoverChanged is not needed on this path.
      closeStrip();
      if (RailCaretButton* c = caret(i)) showLabel(workspaces_[i].title, nullptr, *c);
      return;
    }
    showStrip(i);
  } else if (caretHovered_ == i) {
    caretHovered_.reset();
    // While the strip is open the label panel may hold a strip button's card, which leaving the
    // caret must not take away.
    if (!isStripVisible()) hideLabelPanel();
  }
  hoverChanged();
}

void SidebarRailView::stripHoverChanged(bool inside) {
  stripHovered_ = inside;
  hoverChanged();
}

// Each call takes a new number, which makes any timer already queued void. A new timer starts when
// the strip is open and the pointer is on neither caret nor strip, so a brief return gives the
// full grace again.
void SidebarRailView::hoverChanged() {
  const uint64_t timer = ++closeTimer_;
  if (!isStripVisible() || caretHovered_ || stripHovered_) return;
  auto grace =
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(stripGrace));
  platform::DispatchQueue::main().asyncAfter(grace, [weak = weak_from_this(), timer] {
    auto rail = from(weak);
    // A later hover change or a close cancelled this timer.
    if (!rail || rail->closeTimer_ != timer) return;
    if (!rail->caretHovered_ && !rail->stripHovered_) rail->closeStrip();
  });
}

// Opens the strip for workspace i, or refreshes it in place when it is already open there. Does
// nothing when the index is out of range, the caret is hidden, or the rail is hidden or in no
// window.
void SidebarRailView::showStrip(int i) {
  RailCaretButton* c = caret(i);
  if (!c || i >= static_cast<int>(workspaces_.size()) || c->isHidden() || !window() ||
      isHiddenOrHasHiddenAncestor()) {
    return;
  }
  // Moving to another workspace drops the old card; a refresh of the same one keeps it.
  if (stripIndex_ != i) hideLabelPanel();
  stripIndex_ = i;
  auto weak = weak_from_this();
  strip_->onSelectPane = [weak, i](platform::View& view) {
    auto rail = from(weak);
    if (!rail) return;
    // Closed first, so the handler runs with the strip's state already cleared.
    rail->closeStrip();
    if (rail->onSelectPane) rail->onSelectPane(i, view);
  };
  strip_->onNewTerminal = [weak, i] {
    auto rail = from(weak);
    if (!rail) return;
    rail->closeStrip();
    if (rail->onNewTerminal) rail->onNewTerminal(i);
  };
  strip_->onDragStart = [weak] {
    auto rail = from(weak);
    // The flag outlasts this callback so that a refresh during the drag does not bring the panel
    // back into sight; closeStrip clears it.
    if (!rail) return;
    // The panel vanishes while the pane is dragged but keeps its place.
    rail->stripDragging_ = true;
    if (rail->stripPanel_) rail->stripPanel_->setAlphaValue(0);
  };
  strip_->onHoverPane = [weak](RailPaneButton* button) {
    auto rail = from(weak);
    if (!rail) return;
    if (button) {
      rail->showPaneLabel(*button);
    } else {
      rail->hideLabelPanel();
    }
  };
  strip_->onPressEnd = [weak] {
    if (auto rail = from(weak)) rail->closeStrip();
  };

  const platform::Size size = strip_->set(workspaces_[i], dark_);
  // The hover view and the panel are built once and reused; later calls change their size, place
  // and content.
  if (!stripHover_) {
    stripHover_ = std::make_shared<RailHoverView>();
    stripHover_->addSubview(strip_);
    stripHover_->onHover = [weak](bool inside) {
      if (auto rail = from(weak)) rail->stripHoverChanged(inside);
    };
  }
  stripHover_->setFrame({{0, 0}, size});
  strip_->setFrameOrigin({0, 0});
  if (!stripPanel_) stripPanel_ = std::make_unique<RailSidePanel>(stripHover_, true, false);

  const platform::Rect caretRect = screenRect(*c);
  const double centre = caretRect.origin.y + caretRect.size.height / 2;
  // Puts the strip's button row level with the caret. For a centre of 300 and a height of 100, y
  // is 222, the top is 322 and the row, 22 lower, is at 300.
  const double y = clampToScreen(std::round(centre + kStripRowCenter - size.height), size.height);
  stripPanel_->setAlphaValue(stripDragging_ ? 0 : 1);
  stripPanel_->show(*window(), {{caretRect.maxX() + RailSidePanel::gap, y}, size}, dark_);
  watchKeyWindow();
}

// Can be called with no strip open. Besides hiding the panel it cancels the pending timer and ends
// any drag state. caretHovered_ is left alone, since the pointer may still be on the caret.
void SidebarRailView::closeStrip() {
  hideLabelPanel();
  ++closeTimer_;
  stripIndex_.reset();
  stripHovered_ = false;
  for (const auto& button : strip_->paneButtons()) button->clearHover();
  if (stripPanel_) {
    stripPanel_->hide();
    stripPanel_->setAlphaValue(1);
  }
  stripDragging_ = false;
}

// Shows the pane's card, or the text when pane is null. An empty text shows nothing, so an
// untitled workspace gets no label.
void SidebarRailView::showLabel(const std::string& text, const Pane* pane, const platform::View& beside) {
  if ((!pane && text.empty()) || !window()) return;
  const platform::Size size = pane ? paneLabel_->set(*pane, dark_) : paneLabel_->set(text);
  RailSidePanel& panel = labelPanel();
  const platform::Rect view = screenRect(beside);
  const platform::Rect rail = screenRect(*this);
  const double centre = view.origin.y + view.size.height / 2;
  // Screen y grows upwards: the top edge is above the centre.
  const double topEdge = pane ? centre + RailPaneCard::iconCenter : centre + size.height / 2;
  // Measured from the rail's edge when that lies further right than the button, so the label does
  // not cover the rail.
  const double x = std::max(view.maxX(), rail.maxX()) + RailSidePanel::gap;
  const double y = clampToScreen(std::round(topEdge - size.height), size.height);
  panel.show(*window(), {{x, y}, size}, dark_);
  watchKeyWindow();
}

// The card goes below the strip, or above it when the visible frame has no room underneath. It is
// shifted left if it would pass the right edge of the screen.
void SidebarRailView::showPaneLabel(RailPaneButton& button) {
  if (!button.pane() || !stripPanel_ || !window()) return;
  const platform::Size size = paneLabel_->set(*button.pane(), dark_);
  RailSidePanel& panel = labelPanel();
  // The button's place on screen, through the strip panel it stands in.
  platform::Rect inPanel = button.convertRectTo(button.bounds(), nullptr);
  const platform::Rect strip = stripPanel_->frame();
  double x = strip.origin.x + inPanel.origin.x - kCardGap;
  double y = strip.origin.y - kCardGap - size.height;
  if (auto visible = window()->screenVisibleFrame()) {
    if (y < visible->origin.y) y = strip.maxY() + kCardGap;
    x = std::min(x, visible->maxX() - size.width);
  }
  panel.show(*window(), {{x, y}, size}, dark_);
}

void SidebarRailView::paneButtonHovered(RailPaneButton* button) {
  if (button && button->pane()) {
    // A copy, so the pointer given to showLabel does not depend on the button's record. The strip
    // is closed before the card is shown, as closing hides the same panel.
    const Pane pane = *button->pane();
    closeStrip();
    showLabel("", &pane, *button);
    return;
  }
  hideLabelPanel();
}

void SidebarRailView::paneButtonDragStarted() { hideLabelPanel(); }

// One observer per window: an existing one is kept, and viewDidMoveToWindow drops it so that the
// next panel shown watches the new window.
void SidebarRailView::watchKeyWindow() {
  if (resignObserver_ || !window()) return;
  resignObserver_ = window()->observeResignKey([weak = weak_from_this()] {
    if (auto rail = from(weak)) rail->closeStrip();
  });
}

void SidebarRailView::viewDidMoveToWindow() {
  closeStrip();
  resignObserver_.reset();
  // Skipped on removal, when there is no window to take the look from.
  if (window() != nullptr) setDark(sidebarDrawsDark(*this));
}

// The pane buttons' icons and the panels beside the rail follow the
// window's light or dark look.
void SidebarRailView::viewDidChangeEffectiveAppearance() { setDark(sidebarDrawsDark(*this)); }

void SidebarRailView::viewDidHide() { closeStrip(); }

}  // namespace orvane
