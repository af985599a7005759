/*
 * Keeps a text and a card as permanent subviews and shows one at a time: each set swaps their
 * hidden flags, resizes the label to the shown one and returns that size. The card's hidden flag
 * is the only record of which is showing.
 */
#include "OrvaneApp/activity/RailPaneLabel.h"

#include <cmath>

namespace orvane {

RailPaneLabel::RailPaneLabel(platform::Rect frame)
    : View(frame), text_(std::make_shared<SidebarLabel>()), card_(std::make_shared<RailPaneCard>()) {
  text_->font = SidebarFont::system(11);
  text_->lineBreak = SidebarLabel::LineBreak::wordWrap;
  text_->maximumLines = 12;
  card_->setHidden(true);
  addSubview(text_);
  addSubview(card_);
}

platform::Size RailPaneLabel::set(const SidebarRailView::Pane& pane, bool dark) {
  stringValue_ = pane.tooltip();
  text_->setHidden(true);
  card_->setHidden(false);
  const platform::Size size = card_->set(pane, dark);
  card_->setFrameOrigin({0, 0});
  setFrameSize(size);
  return size;
}

platform::Size RailPaneLabel::set(const std::string& text) {
  stringValue_ = text;
  card_->setHidden(true);
  text_->setHidden(false);
  text_->setText(text);
  const double w = std::ceil(std::min(text_->fittingSize().width, textWidth));
  // Measured at the full wrapping width even when the text is narrower; a 60 by 14 text gives a
  // label of 76 by 26.
  const double h = std::ceil(text_->cellHeight(textWidth));
  // The label is not flipped: its text stands 6 points from the bottom.
  text_->setFrame({{8, 6}, {w, h}});
  const platform::Size size{w + 16, h + 12};
  setFrameSize(size);
  return size;
}

}  // namespace orvane
