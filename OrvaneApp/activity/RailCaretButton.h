// The rail's button for one workspace: a chevron, the selection bar of the
// window's active workspace, and a status ring that sums up the
// workspace. Presses, Option-clicks, the context menu and hover go to the
// rail through callbacks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/activity/RailHoverArea.h"
#include "OrvaneApp/activity/RailPaneButton.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "platform/appkit/View.h"

namespace orvane {

class RailCaretButton : public platform::View {
 public:
  RailCaretButton();
  bool isFlipped() const override { return true; }

  bool isActive() const { return active_; }
  void setActive(bool active);
  bool isUnfolded() const { return unfolded_; }
  void setUnfolded(bool unfolded);
  const SidebarRailView::Workspace& workspace() const { return workspace_; }
  void setWorkspace(const SidebarRailView::Workspace& workspace);

  // An unfolded workspace shows its panes instead of a summary.
  ActivityUrgency mark() const;
  const std::optional<RailStatusMark>& ring() const { return ring_; }
  // Whether the last ring change may play the entrance animation.
  bool ringEntrance() const { return entrance_; }
  bool showsSelection() const { return active_ && !unfolded_; }
  const char* chevron() const { return unfolded_ ? "chevron.down" : "chevron.right"; }

  std::function<void(bool)> onHover;
  std::function<void()> onPress;
  std::function<void()> onOptionClick;
  std::function<void()> action;
  int tag = 0;

  struct AccessibilityAction {
    std::string name;
    std::function<bool()> handler;  // false when the action could not run
  };
  std::string accessibilityLabel;
  std::string accessibilityValue;
  std::optional<std::string> accessibilityHelp;
  std::vector<AccessibilityAction> accessibilityCustomActions;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::button,
            .label = accessibilityLabel,
            .help = accessibilityHelp.value_or(std::string()),
            .value = accessibilityValue,
            .pressable = true};
  }
  // GTK gives a button no named actions of its own: each shows as a
  // button inside the caret's.
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;
  // A press is a plain click: the workspace's action, without the
  // tracking look.
  bool performAccessibilityPress() override {
    if (action) action();
    return true;
  }

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  std::vector<platform::TrackingArea> trackingAreas() const override { return railHoverArea(); }
  void mouseEntered(const platform::MouseEvent&) override {
    if (onHover) onHover(true);
  }
  void mouseExited(const platform::MouseEvent&) override {
    if (onHover) onHover(false);
  }
  bool isHighlighted() const { return tracking_; }
  // The selection bar, or the pressed look; the chevron, and the disc
  // under a shown ring.
  void draw(const platform::Rect& dirtyRect) override;
  void layout() override;
  const StatusRingView& ringView() const { return *ringView_; }

 private:
  void updateMark(bool entrance);
  void redrawSelection();

  bool active_ = false;
  bool unfolded_ = false;
  bool tracking_ = false;
  SidebarRailView::Workspace workspace_;
  std::optional<RailStatusMark> ring_;
  bool entrance_ = false;
  std::shared_ptr<StatusRingView> ringView_;
};

}  // namespace orvane
