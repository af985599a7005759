// The window buttons inside the workspace header: the title bar grows to
// the header's height when the buttons would not fit in it, and the
// buttons sit centred on the header's middle, shifted as the header asks.
#include <vector>

#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// Keeps the window buttons level with a workspace header whose height the caller supplies.
// alignWorkspaceWindowButtons stores the height, shift and visibility first, enlarges the title
// bar if the buttons would stick out, then leaves the placing to centerWindowButtons.
// windowButtonsMoved goes through the same steps again from the stored height, so it does nothing
// useful until a first alignment has set one.
void TerminalWindow::applyTitlebar() {
  if (!settings_.decorations) return;
  titleHidden_ = workspaceLayout_;
  const bool hidden = workspaceLayout_ && !showsButtons_;
  for (const auto* view : {&titlebarViews.close, &titlebarViews.miniaturize, &titlebarViews.zoom,
                           &titlebarViews.container}) {
    if (*view) (*view)->setHidden(hidden);
  }
}

// The last tests let alignWorkspaceWindowButtons use the content view and the close button's
// superview without checking them again.
bool TerminalWindow::buttonsMovable() const {
  return workspaceLayout_ && showsButtons_ && settings_.decorations && titled_ && !isFullScreen() &&
         !isChangingFullscreen && contentView() != nullptr && titlebarViews.close &&
         titlebarViews.close->superview() != nullptr;
}

void TerminalWindow::alignWorkspaceWindowButtons(double headerHeight, std::optional<bool> showsButtons,
                                                 std::optional<double> shift) {
  headerHeight_ = headerHeight;
  if (shift) buttonShift_ = *shift;
  if (showsButtons && *showsButtons != showsButtons_) {
    showsButtons_ = *showsButtons;
    applyTitlebar();
  }
  // The request is already stored, so a later windowButtonsMoved can apply it once the buttons can
  // move.
  if (!buttonsMovable()) return;
  platform::View* content = contentView();
  platform::View* titlebar = titlebarViews.close->superview();
  const double centre = titlebar->convertPointFrom({0, headerHeight / 2}, content).y;
  const double reach = titlebarViews.close->frame().size.height / 2;
  const platform::Rect bounds = titlebar->bounds();
  // For a header of 52 whose middle converts to 26, a button 14 high needs 19 to 33; title bar
  // bounds of 0 to 28 are too short, so the frames are changed.
  if (centre - reach < bounds.minY() || centre + reach > bounds.maxY()) {
    const platform::Rect header = platform::makeRect(0, 0, content->frame().size.width, headerHeight);
    for (platform::View* view : {titlebarViews.container.get(), titlebar}) {
      if (view == nullptr) continue;
      const platform::Rect frame = view->frame();
      const platform::Rect wanted{{frame.origin.x, content->convertRectTo(header, view->superview()).minY()},
                                  {frame.size.width, headerHeight}};
      if (wanted != frame) view->setFrame(wanted);
    }
  }
  centerWindowButtons();
}

void TerminalWindow::centerWindowButtons() {
  // The flag turns away a nested call made while the setFrame calls below are running.
  if (centeringButtons_ || !buttonsMovable() || !headerHeight_) return;
  centeringButtons_ = true;
  std::vector<platform::View*> buttons;
  for (const auto& button : {titlebarViews.close, titlebarViews.miniaturize, titlebarViews.zoom}) {
    if (button) buttons.push_back(button.get());
  }
  if (!buttons.empty() && buttons.front()->superview() != nullptr) {
    // Measured once and kept, so later passes do not derive the step from frames they set
    // themselves.
    if (!buttonSpacing_ && buttons.size() >= 2) {
      buttonSpacing_ = buttons[1]->frame().minX() - buttons[0]->frame().minX();
    }
    const double h = *headerHeight_;
    const double firstWidth = buttons.front()->frame().size.width;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      platform::View* button = buttons[i];
      if (button->superview() == nullptr) continue;
      const platform::Point p = button->superview()->convertPointFrom({h / 2 + buttonShift_, h / 2}, contentView());
      const platform::Rect frame = button->frame();
      // With h 40, shift 4, first width 14 and spacing 20, and a conversion that changes nothing,
      // the point is (24, 20) and the third button starts at 24 - 7 + 40 = 57.
      const platform::Rect wanted{{p.x - firstWidth / 2 + buttonSpacing_.value_or(0) * static_cast<double>(i),
                                   p.y - frame.size.height / 2},
                                  frame.size};
      if (wanted != frame) button->setFrame(wanted);
    }
  }
  centeringButtons_ = false;
}

// Moves arrive in bursts while the desktop lays out its title bar: each
// centres at once, the full alignment runs once for the burst.
void TerminalWindow::windowButtonsMoved() {
  centerWindowButtons();
  if (alignmentPending_) return;
  alignmentPending_ = true;
  platform::DispatchQueue::main().async([this, alive = std::weak_ptr<bool>(alive_)] {
    // The task does not keep the window alive, so this test must come before any member is
    // touched.
    if (alive.expired()) return;
    alignmentPending_ = false;
    if (headerHeight_) alignWorkspaceWindowButtons(*headerHeight_);
  });
}

}  // namespace orvane
