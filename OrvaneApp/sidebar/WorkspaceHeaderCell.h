// The header row of one workspace in the terminal sidebar: the fold
// chevron, the workspace title, an optional count badge, and while the
// workspace is collapsed the icons of its terminals (as many as fit, then
// an overflow count) and the status dots of its hidden terminals. The
// jobs sidebar reuses it as the title row of its activity card.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"
#include "OrvaneApp/sidebar/WorkspaceStatusButton.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarCountBadge.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class WorkspaceHeaderCell : public platform::View, public SidebarAppearanceSource {
 public:
  static constexpr std::string_view identifier = "workspace-header";

  explicit WorkspaceHeaderCell(platform::Rect frame = {});
  bool isFlipped() const override { return true; }

  std::function<void()> onToggle;
  std::function<void()> onStatus;

  void configure(const std::string& title, SidebarColor color, SidebarColor secondary, bool active,
                 bool collapsed, int count, const WorkspaceSidebarStatus& status,
                 const std::optional<std::string>& badge);
  void configureIcons(const std::vector<WorkspaceTerminalIcon>& icons, int limit, bool dark,
                      SidebarColor secondary);
  void updateStatusMarks();
  void toggle() {
    if (onToggle) onToggle();
  }
  void showStatus() {
    if (onStatus) onStatus();
  }

  const std::shared_ptr<SidebarButton>& disclosureButton() const { return disclosureButton_; }
  const std::shared_ptr<WorkspaceStatusButton>& statusButton() const { return statusButton_; }
  const std::shared_ptr<SidebarLabel>& title() const { return title_; }
  const std::vector<std::shared_ptr<SidebarImageView>>& terminalIcons() const { return terminalIcons_; }
  const std::shared_ptr<SidebarLabel>& iconOverflow() const { return iconOverflow_; }
  const std::shared_ptr<SidebarCountBadge>& badge() const { return badge_; }
  int terminalCount() const { return terminalCount_; }
  bool showsIcons() const { return showsIcons_; }
  const WorkspaceSidebarStatus& status() const { return status_; }
  SidebarColor neutralDotColor() const { return neutralDotColor_; }
  const std::string& toolTip() const { return toolTip_; }
  // In place of the workspace's own, until the next configure.
  void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  bool isAccessibilityElement() const { return false; }
  bool drawsDark() const override { return sidebarDrawsDarkFor(*this, neutralDotColor_); }

  void layout() override;

 private:
  std::shared_ptr<SidebarButton> disclosureButton_;
  std::shared_ptr<WorkspaceStatusButton> statusButton_;
  std::shared_ptr<SidebarLabel> title_;
  std::vector<std::shared_ptr<SidebarImageView>> terminalIcons_;
  std::shared_ptr<SidebarLabel> iconOverflow_;
  std::shared_ptr<SidebarCountBadge> badge_;
  int terminalCount_ = 0;
  bool showsIcons_ = false;
  WorkspaceSidebarStatus status_;
  SidebarColor secondary_ = SidebarColor::secondaryLabelColor();
  SidebarColor neutralDotColor_ = SidebarColor::labelColor();
  std::string toolTip_;
};

}  // namespace orvane
