// The card of a window's activity at the bottom of the jobs sidebar: a
// header that folds it, the table of job rows under it when expanded, and
// a "more" button under the table. The jobs sidebar decides what a fold
// changes and sets `expanded`, the body and its height.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "OrvaneApp/sidebar/WorkspaceHeaderCell.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/View.h"

namespace orvane {

// A borderless button of the sidebar's cards showing its title; its
// clicks stay its own.
class CardButton : public SidebarButton {
 public:
  explicit CardButton(platform::Rect frame = {}) : SidebarButton(frame) {}
};

class ActivityCardView : public platform::View {
 public:
  static constexpr double headerHeight = 44;
  static constexpr double bodyTop = 46;
  static constexpr double moreHeight = 22;
  static constexpr double cardInset = SidebarCardMetrics::cardInset;
  static constexpr double headerCenterY = SidebarCardMetrics::headerCenterY;
  static constexpr double selectionHeight = SidebarCardMetrics::selectionHeight;
  static constexpr double titleInset = SidebarCardMetrics::titleInset;

  explicit ActivityCardView(platform::Rect frame = {});
  bool isFlipped() const override { return true; }

  const std::shared_ptr<WorkspaceHeaderCell>& header() const { return header_; }
  const std::shared_ptr<CardButton>& moreButton() const { return moreButton_; }
  // Asked when the header is clicked outside its buttons.
  std::function<void()> onToggle;

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  double bodyHeight() const { return bodyHeight_; }
  void setBodyHeight(double height);
  void setBody(const std::shared_ptr<platform::View>& body);
  double bodyWidth() const { return bounds().size.width; }
  double preferredHeight() const;
  platform::Rect cardFrame() const;

  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  void viewDidMoveToWindow() override;
  void mouseDown(const platform::MouseEvent& event) override;

 private:
  // Whether a click at a point of the window goes to the header's toggle.
  bool headerTakesClick(platform::Point inWindow) const;

  std::shared_ptr<WorkspaceHeaderCell> header_;
  std::shared_ptr<CardButton> moreButton_;
  std::weak_ptr<platform::View> body_;
  bool expanded_ = false;
  double bodyHeight_ = 0;
};

}  // namespace orvane
