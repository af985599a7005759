/*
 * Lays out a workspace's title, pane buttons, overflow count and plus button in one row, from left
 * to right. Each set brings the number of buttons in line with the panes, refills them, then
 * places every view after the one before it and returns the total size. Widths come from the
 * measure given at construction or, failing that, from the labels' fonts, in which case the first
 * set also reads the line heights. Drawing adds only the selection bars.
 */
#include "OrvaneApp/activity/RailPaneStrip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

const SidebarFont kTitleFont = SidebarFont::system(13, SidebarFont::Weight::semibold);
const SidebarFont kOverflowFont = SidebarFont::system(11);

std::function<double(const std::string&)> widthIn(SidebarFont font) {
  return [font](const std::string& text) { return SidebarTextMeasure::widthOf(text, font); };
}

}  // namespace

RailStripPlusButton::RailStripPlusButton() {
  image = symbol("plus", 13);
  contentTint = TerminalSidebarView::secondaryColor(false);
  toolTip = std::string(RailPaneStrip::newTerminalToolTip);
  accessibilityLabel = "New Terminal";
}

RailPaneStrip::RailPaneStrip(Measure measure)
    : measure_(std::move(measure)),
      title_(std::make_shared<SidebarLabel>()),
      overflow_(std::make_shared<SidebarLabel>()),
      newTerminal_(std::make_shared<RailStripPlusButton>()) {
  title_->font = kTitleFont;
  title_->lineBreak = SidebarLabel::LineBreak::truncateTail;
  overflow_->font = kOverflowFont;
  overflow_->textColor = TerminalSidebarView::secondaryColor(false);
  // A missing width function also marks the line height for measuring; a caller that gives the
  // function keeps the height in its measure.
  if (!measure_.titleWidth) {
    measure_.titleWidth = widthIn(kTitleFont);
    measureTitleLine_ = true;
  }
  if (!measure_.overflowWidth) {
    measure_.overflowWidth = widthIn(kOverflowFont);
    measureOverflowLine_ = true;
  }
  addSubview(title_);
  addSubview(overflow_);
  addSubview(newTerminal_);
}

platform::Size RailPaneStrip::set(const SidebarRailView::Workspace& workspace, bool dark) {
  // Measured as the strip first shows, not with every new window: a
  // window's first text measure loads the fonts, on the way to its first
  // frame.
  if (std::exchange(measureTitleLine_, false)) measure_.titleHeight = title_->lineHeight();
  if (std::exchange(measureOverflowLine_, false)) measure_.overflowHeight = overflow_->lineHeight();
  workspace_ = workspace;
  // The strip owns the button, so a strong capture would keep both alive for good. It is set here
  // because weak_from_this yields nothing in the constructor, before a shared_ptr owns the strip.
  newTerminal_->action = [weak = weak_from_this()] {
    auto strip = std::dynamic_pointer_cast<RailPaneStrip>(weak.lock());
    if (strip && strip->onNewTerminal) strip->onNewTerminal();
  };
  size_t total = workspace.panes.size();
  // The count takes the last slot: 12 panes get 12 buttons, but 13 get 11 and "+2". "+1" therefore
  // cannot occur.
  size_t shown = total <= paneLimit ? total : paneLimit - 1;
  size_t left = total - shown;
  // Buttons are dropped and added at the end only, so the earlier ones survive an update, though
  // each may now stand for another pane.
  while (buttons_.size() > shown) {
    buttons_.back()->removeFromSuperview();
    buttons_.pop_back();
  }
  while (buttons_.size() < shown) {
    auto button = std::make_shared<RailPaneButton>();
    button->owner = this;
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  for (size_t i = 0; i < shown; ++i) buttons_[i]->set(workspace.panes[i], dark);
  overflowText_ = left >= 1 ? "+" + std::to_string(left) : "";
  overflow_->setText(overflowText_);
  overflow_->setHidden(left == 0);
  title_->setText(workspace.title);
  const SidebarColor secondary = TerminalSidebarView::secondaryColor(dark);
  overflow_->textColor = secondary;
  newTerminal_->contentTint = secondary;

  double ch = std::ceil(measure_.titleHeight);
  double tw = std::ceil(measure_.titleWidth(workspace.title));
  // Centred in the 28 point band that starts 8 from the top: a height of 17 gives y = 13.5. The
  // cap applies after the 6 extra points are added.
  title_->setFrame({{10, (28 - ch) * 0.5 + 8}, {std::min(tw + 6, maximumTitleWidth), ch}});
  double x = title_->frame().maxX() + 6;
  for (const auto& button : buttons_) {
    button->setFrame({{x, 8}, {28, 28}});
    // 28 for the button and 2 for the gap.
    x += 30;
  }
  if (left >= 1) {
    x += 2;
    double h = measure_.overflowHeight;
    overflow_->setFrame({{x, (28 - h) * 0.5 + 8}, {std::ceil(measure_.overflowWidth(overflowText_)), h}});
    x = overflow_->frame().maxX() + 4;
  }
  newTerminal_->setFrame({{x, 8}, {28, 28}});
  platform::Size size{newTerminal_->frame().maxX() + 10, 44};
  setFrameSize(size);
  return size;
}

void RailPaneStrip::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  // Worked out at drawing time, as set passes its dark flag on without keeping it.
  const bool dark = sidebarDrawsDark(*this);
  for (const auto& button : buttons_) railDrawSelectionBar(cr, *button, button->showsSelection(), dark);
}

}  // namespace orvane
