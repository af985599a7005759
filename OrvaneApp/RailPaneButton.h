// One pane (terminal or preview) of a workspace in the rail: the pane's
// icon and status ring. A click focuses the pane; hovers, drags and the end
// of a press go to the button's owner, the rail or the pane strip.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/SidebarRailView.h"
#include "platform/appkit/View.h"

namespace orvane {

class RailPaneButton;

// Who holds pane buttons and hears what happens to them.
class RailPaneButtonOwner {
 public:
  virtual ~RailPaneButtonOwner() = default;
  virtual std::vector<std::shared_ptr<RailPaneButton>> paneButtons() const = 0;
  virtual void paneButtonSelected(platform::View& pane) = 0;
  // The button now under the pointer; null when none of the owner's is.
  virtual void paneButtonHovered(RailPaneButton* button) = 0;
  virtual void paneButtonDragStarted() = 0;
  virtual void paneButtonPressEnded() = 0;
};

class RailPaneButton : public platform::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  RailPaneButtonOwner* owner = nullptr;  // the owner outlives its buttons

  const std::optional<SidebarRailView::Pane>& pane() const { return pane_; }
  void set(const SidebarRailView::Pane& pane, bool dark);
  const PaneIcon::Image& image() const { return image_; }
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered);
  // Ends the hover look without telling the owner.
  void clearHover();
  // Focuses the pane, as a click does.
  void click();
  bool accessibilityPerformPress() {
    click();
    return true;
  }
  bool acceptsFirstMouse() const { return true; }
  void mouseUp(const platform::MouseEvent& event) override;

 private:
  std::optional<SidebarRailView::Pane> pane_;
  PaneIcon::Image image_;
  bool hovered_ = false;
};

}  // namespace orvane
