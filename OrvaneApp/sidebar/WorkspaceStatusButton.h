// The row of coloured dots at the trailing end of a collapsed workspace's
// header: one status ring per kind of news of its hidden terminals. It
// draws nothing itself; resting the pointer on it opens a small popover
// that spells the dots out, one line each, and a click closes the popover
// and sends the button's action.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "OrvaneApp/ui/SidebarStackView.h"
#include "OrvaneApp/ui/StatusRingView.h"
#include "platform/appkit/TrackingArea.h"

namespace orvane {

class RailSidePanel;

// The dots never take a click or hover: both reach the button beneath.
class WorkspaceDotStack : public SidebarStackView {
 public:
  using SidebarStackView::SidebarStackView;
  View* hitTest(platform::Point) override { return nullptr; }
};

class WorkspaceStatusButton : public SidebarButton {
 public:
  // The hover popover: transient, not animated, shown relative to the
  // button's bounds at its maximum-y edge.
  struct Popover {
    bool shown = false;
    platform::Size contentSize;
    bool transient = true;
    bool animates = false;
  };

  explicit WorkspaceStatusButton(platform::Rect frame = {});
  ~WorkspaceStatusButton() override;

  std::string statusText;

  const std::vector<StatusMark>& marks() const { return marks_; }
  void setMarks(std::vector<StatusMark> marks);
  const std::vector<SidebarTextRun>& hoverText() const { return hoverText_; }
  void setHoverText(std::vector<SidebarTextRun> text);

  platform::Size indicatorSize() const { return dots_->fittingSize(); }
  std::vector<std::shared_ptr<StatusRingView>> markViews() const;
  const std::shared_ptr<WorkspaceDotStack>& dots() const { return dots_; }
  const std::shared_ptr<SidebarLabel>& detailLabel() const { return detailLabel_; }
  const Popover& details() const { return details_; }
  bool detailsVisible() const { return details_.shown; }

  // The floating panel the popover shows in, made the first time it opens.
  const RailSidePanel* detailsPanel() const { return panel_.get(); }

  void showDetails();
  void hideDetails();

  void layout() override;
  std::vector<platform::TrackingArea> trackingAreas() const override;
  void mouseEntered(const platform::MouseEvent&) override { showDetails(); }
  void mouseExited(const platform::MouseEvent&) override { hideDetails(); }
  void mouseDown(const platform::MouseEvent& event) override;
  void viewDidMoveToWindow() override;
  void viewDidHide() override { hideDetails(); }

 private:
  bool hoverTextEmpty() const;
  void fitDetails();
  // Below the button, centred on it and kept on its screen.
  void placeDetails();

  std::shared_ptr<WorkspaceDotStack> dots_;
  std::vector<StatusMark> marks_;
  std::vector<SidebarTextRun> hoverText_;
  Popover details_;
  std::shared_ptr<SidebarLabel> detailLabel_;
  std::unique_ptr<RailSidePanel> panel_;
};

}  // namespace orvane
