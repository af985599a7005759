// The focus frame around the focused pane, the logo in the empty space of
// a one-terminal canvas, the coalesced refresh of the controls, and what
// the navigator asks of the canvas.
#include <algorithm>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

using platform::makeRect;
using platform::Rect;
using platform::View;

// Applies only to views that sit directly in the scrolled document while columns are pinned; other
// rectangles pass through unchanged. The clip is the scroll view's frame grown by the ring on each
// side: from 200 to 500 with a ring of 3, it runs from 197 to 503, so the frame of a pane at the
// edge stays whole.
Rect TerminalCanvasView::clipped(Rect rect, const View& view) const {
  if (view.superview() != document_.get() || pinnedCount() == 0) return rect;
  const double ring = CanvasFocusFrameView::kWidth;
  const Rect scrolled = focusClip_->convertRectFrom(scrollView_->frame(), this);
  // Decorations of scrolled panes never reach over the pinned columns.
  return rect.intersection(makeRect(scrolled.minX() - ring, scrolled.minY() - ring, scrolled.size.width + 2 * ring,
                                    scrolled.size.height + 2 * ring));
}

// Puts the frame around the focused pane and returns the view that has focus, which
// updateControls() compares to decide on a flash. A focused preview goes before a focused
// terminal. With neither, the frame stays where it was and null is returned.
View* TerminalCanvasView::placeFocusFrame() {
  CanvasPanelView* focused = nullptr;
  for (CanvasPanelView* panel : panels()) {
    if (panel->terminal().isPaneFocused()) {
      focused = panel;
      break;
    }
  }
  auto* preview = dynamic_cast<CanvasPreviewPane*>(focusedPane().get());
  View* target = preview ? static_cast<View*>(preview) : focused;
  if (!target) return nullptr;
  const double ring = CanvasFocusFrameView::kWidth;
  const Rect f = target->frame();
  // Kept unclipped and in the coordinates of the target's superview, unlike the frame set below,
  // which is clipped and in those of focusClip_.
  focusFrameRect_ = makeRect(f.minX() - ring, f.minY() - ring, f.size.width + 2 * ring, f.size.height + 2 * ring);
  const Rect c = clipped(focusClip_->convertRectFrom(focusFrameRect_, target->superview()), *target);
  if (focusFrame_->frame() != c) focusFrame_->setFrame(c);
  return preview ? static_cast<View*>(preview) : &focused->terminal();
}

void TerminalCanvasView::updateEmptySpaceLogo() {
  if (terminalPanes().size() != 1 || columns_.size() != 1) {
    emptySpaceLogo_->setHidden(true);
    return;
  }
  const Rect b = scrollView_->bounds();
  double left = b.minX();
  // An unpinned column takes up part of the scroll view, so the free space starts a gap past its
  // right edge. A pinned one doesn't, and the whole bounds are free.
  if (!columns_[0].pinned) left = std::max(left, canvasStackExtent(columns_[0].root).maxX() + gap());
  const Rect region = makeRect(left, b.minY(), std::max(0.0, b.maxX() - left), b.size.height);
  const platform::Size logo = CanvasLogoView::kLogoSize;
  // The logo needs 48 of spare width, and room for two text lines plus 24 in height, or it is
  // hidden.
  if (region.size.width < logo.width + 48 || region.size.height < logo.height + 2 * CanvasLogoView::kLineHeight + 24) {
    emptySpaceLogo_->setHidden(true);
    return;
  }
  emptySpaceLogo_->setHidden(false);
  // Centred across the free region: one starting at 300 and 500 wide puts a logo of width 100 at
  // 300 + 250 - 50 = 500. Vertically it sits two text lines short of the region's maxY.
  emptySpaceLogo_->setFrame(makeRect(region.minX() + region.size.width / 2 - logo.width / 2,
                                     region.maxY() - 2 * CanvasLogoView::kLineHeight - logo.height, logo.width,
                                     logo.height));
  const CanvasHostCalls* host = hostCalls();
  CanvasColor color = (host ? host->foregroundColor() : std::nullopt).value_or(kLabelColor);
  color[3] = 0.25;
  emptySpaceLogo_->setColor(color);
  // The chord of a new terminal beside this one, which fills the space.
  const std::optional<std::string> chord = settings_->shortcut ? settings_->shortcut("newColumnRight") : std::nullopt;
  const auto parsed = chord ? ShortcutChord::fromEncoded(*chord) : std::nullopt;
  // No shortcut lookup, no chord or one that can't be parsed all end in an empty hint, which also
  // replaces an earlier one.
  emptySpaceLogo_->setHint(parsed ? parsed->label() : std::string());
}

void TerminalCanvasView::updateDividerLines() {
  const CanvasHostCalls* host = hostCalls();
  const std::optional<CanvasColor> color = host ? host->splitDividerColor() : std::nullopt;
  // Only dividers with a path, those inside a split, get the host's colour; the rest are set to no
  // line. The double bound keeps the loop inside both lists if their lengths differ.
  for (size_t i = 0; i < dividerViews_.size() && i < dividerKeys_.size(); ++i) {
    const bool split = dividerKeys_[i].path.has_value();
    dividerViews_[i]->setLine(split ? color : std::nullopt, kPaneCornerRadius);
  }
}

// Asks for a refresh soon; however many requests come before it runs, they share one. A canvas
// that isn't shown passes the request to the one that is.
void TerminalCanvasView::setNeedsControlsUpdate() {
  // Only the shown canvas refreshes the controls it shares with its host.
  if (const CanvasHostCalls* host = hostCalls(); host && !host->isShown()) {
    if (TerminalCanvasView* shown = host->shownCanvas(); shown && shown != this) {
      shown->setNeedsControlsUpdate();
      return;
    }
  }
  if (controlsUpdatePending_) return;
  controlsUpdatePending_ = true;
  // Held weakly, so a waiting refresh neither keeps the canvas alive nor touches one that is gone.
  const std::weak_ptr<View> weakCanvas = weak_from_this();
  scheduleSoon([weakCanvas] {
    auto* self = static_cast<TerminalCanvasView*>(weakCanvas.lock().get());
    // A direct updateControls() clears the flag, and the refresh still queued then has nothing to
    // do.
    if (self && self->controlsUpdatePending_) self->updateControls();
  });
}

void TerminalCanvasView::updateControls() {
  // Cleared before any work, so a request made during the refresh queues another one instead of
  // being lost. It is cleared too when the shown canvas takes over below.
  controlsUpdatePending_ = false;
  const CanvasHostCalls* host = hostCalls();
  if (host) {
    if (TerminalCanvasView* shown = host->shownCanvas(); shown && shown != this) {
      shown->updateControls();
      return;
    }
    host->controlsDidRefresh();
    host->refreshActivityElsewhere();
  }
  updateEmptySpaceLogo();
  updateDividerLines();
  setNeedsDisplay();
  if (navigation_) navigation_->reload();
  for (CanvasPanelView* panel : panels()) panel->updateAppearance();
  for (CanvasPreviewPane* preview : previewPanes()) preview->updateAppearance();
  // One flash each time focus moves to another pane; none for a lone pane.
  View* focused = placeFocusFrame();
  // The focused view is recorded below even for a lone pane. When a second pane joins and focus
  // stays put, the views match and there is no flash.
  if (!focused || paneViews().size() < 2) {
    focusFrame_->stop();
  } else if (flashedView_.lock().get() != focused) {
    focusFrame_->flash();
  }
  // Losing focus clears the record, so the same pane flashes again when focus returns to it.
  flashedView_ = focused ? focused->weak_from_this() : std::weak_ptr<View>{};
  if (host && host->isOverviewOpen()) host->reloadOverview();
}

void TerminalCanvasView::setJobsSidebarSettings(const CanvasSidebarSettings& settings) {
  if (settings == jobsSidebarSettings_) return;
  // Compared before the new settings overwrite the old. Any change asks for layout, but only
  // visibility or style needs the controls refreshed at once.
  const bool shownOrStyled =
      settings.isVisible != jobsSidebarSettings_.isVisible || settings.style != jobsSidebarSettings_.style;
  jobsSidebarSettings_ = settings;
  setNeedsLayout();
  if (shownOrStyled) updateControls();
}

void TerminalCanvasView::setSwipeToPan(bool swipes) {
  swipeToPan_ = swipes;
  updateControls();
  changed();
}

std::vector<TerminalCanvasView::NavigationColumn> TerminalCanvasView::navigationColumns() const {
  std::vector<NavigationColumn> out;
  const ColumnLayout& layout = currentColumnLayout();
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const auto& entry = layout.columns[i];
    // The cast gives null when the title pane isn't a preview, and title() and the entry then
    // carry that null.
    auto* preview = dynamic_cast<CanvasPreviewPane*>(titlePane(i));
    out.push_back({entry.id, entry.frame, entry.panels, title(entry.panels, preview), preview});
  }
  return out;
}

double TerminalCanvasView::navigationExtent() const {
  const double width = document_->bounds().size.width;
  // Pinned columns are not part of the document's width, so they are added with one gap: 1200 of
  // document and 300 pinned with a gap of 10 make 1510. Testing the first column is enough only
  // while pinned columns come first.
  return !columns_.empty() && columns_[0].pinned ? width + pinnedWidth() + gap() : width;
}

// Picks the terminal that speaks for a column: the focused one, else the first. Null means an
// index out of range or a column without terminals. The custom title is read and written through
// this choice, so it follows focus within the column.
CanvasTerminalPane* TerminalCanvasView::titleTerminal(size_t column) const {
  if (column >= columns_.size()) return nullptr;
  const auto list = canvasStackPanels(columns_[column].root);
  for (CanvasPanelView* panel : list) {
    if (panel->terminal().isPaneFocused()) return &panel->terminal();
  }
  return list.empty() ? nullptr : &list.front()->terminal();
}

std::optional<std::string> TerminalCanvasView::customTitle(size_t column) const {
  const CanvasTerminalPane* terminal = titleTerminal(column);
  return terminal ? terminal->customTitle() : std::nullopt;
}

void TerminalCanvasView::setCustomTitle(std::optional<std::string> title, size_t column) {
  // Without a terminal to carry it, the title is dropped silently.
  if (CanvasTerminalPane* terminal = titleTerminal(column)) terminal->setCustomTitle(std::move(title));
}

void TerminalCanvasView::restoreNavigatorFocus(View& responder) {
  // The flag is up only during the focus call, so code run by it can tell this change from others.
  restoringNavigatorFocus_ = true;
  if (const CanvasHostCalls* host = hostCalls()) host->focus(responder);
  restoringNavigatorFocus_ = false;
}

void TerminalCanvasView::setNavigationSettings(const CanvasNavigationSettings& settings) {
  if (settings == navigationSettings_) return;
  navigationSettings_ = settings;
  // The bar's rows belong to the column layout.
  refreshNavigationPlacement(true);
  if (navigation_) navigation_->reload();
}

void TerminalCanvasView::setNavigationVisible(bool visible) {
  changeNavigationSettings([visible](CanvasNavigationSettings& s) { s.isVisible = visible; });
}

// The change is made on a copy. With a callback set, the copy is only handed over and
// navigationSettings_ stays as it is until setNavigationSettings() is called. Editing the member
// directly would make that method see equal settings and return early.
void TerminalCanvasView::changeNavigationSettings(const std::function<void(CanvasNavigationSettings&)>& change) {
  CanvasNavigationSettings copy = navigationSettings_;
  change(copy);
  if (onNavigationSettingsChange) {
    onNavigationSettingsChange(copy);
  } else {
    setNavigationSettings(copy);
  }
}

// No value means the navigator is visible and there is nothing to reveal; an empty list means it
// is hidden but no workspace menu is set.
std::optional<std::vector<CanvasDividerView::MenuItem>> TerminalCanvasView::navigationRevealMenu() const {
  if (navigationSettings_.isVisible) return std::nullopt;
  return workspaceMenu ? workspaceMenu() : std::vector<CanvasDividerView::MenuItem>{};
}

}  // namespace orvane
