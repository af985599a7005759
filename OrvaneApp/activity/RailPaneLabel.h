// The floating label beside a rail button: a wrapped text (a workspace's
// title) or the pane's card. It reports the size it took so that the rail
// can place its panel, and never takes the mouse.
#pragma once

#include <memory>
#include <string>

#include "OrvaneApp/activity/RailPaneCard.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class RailPaneLabel : public platform::View {
 public:
  static constexpr double textWidth = 344;

  explicit RailPaneLabel(platform::Rect frame = {});
  platform::View* hitTest(platform::Point) override { return nullptr; }

  const std::shared_ptr<SidebarLabel>& text() const { return text_; }
  const std::shared_ptr<RailPaneCard>& card() const { return card_; }
  // What the label stands for; also its accessibility value.
  const std::string& stringValue() const { return stringValue_; }
  bool isShowingCard() const { return !card_->isHidden(); }

  platform::Size set(const SidebarRailView::Pane& pane, bool dark);
  platform::Size set(const std::string& text);

 private:
  std::shared_ptr<SidebarLabel> text_;
  std::shared_ptr<RailPaneCard> card_;
  std::string stringValue_;
};

}  // namespace orvane
