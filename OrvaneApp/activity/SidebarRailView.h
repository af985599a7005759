// The rail beside the sidebar in its narrow style: one caret per
// workspace, the pane buttons of each workspace that fits under its caret,
// and the activity count at the bottom. Pointing at a caret or a pane
// button opens a strip or a card in a floating panel beside the rail.
//
// The terminal list builds a `Workspace` record per workspace with its
// `Pane`s; the rail compares whole records to decide what to rebuild.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/jobs/ActivityUrgency.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/sidebar/WorkspaceSummary.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/View.h"

namespace orvane {

// The system colours that mark a status.
enum class StatusColor { orange, red, green };

class RailCaretButton;
class RailCountButton;
class RailHoverView;
class RailPaneButton;
class RailPaneLabel;
class RailPaneStrip;
class RailSidePanel;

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

class SidebarRailView : public platform::View, public RailPaneButtonOwner {
 public:
  // The records the terminal list builds, one per workspace.
  using Pane = WorkspaceSummaryPane;
  using Workspace = WorkspaceSummary;

  static constexpr double caretSize = 26;
  static constexpr double caretSpacing = 4;
  static constexpr double paneSpacing = 2;
  static constexpr double groupSpacing = 8;
  static constexpr double bottomMargin = 12;
  static constexpr double stripGrace = 0.25;  // seconds

  // The colour of a workspace's status: needing you outranks failures.
  static std::optional<StatusColor> color(const ActivitySidebarStatus& status);

  explicit SidebarRailView(platform::Rect frame = {});
  ~SidebarRailView() override;
  bool isFlipped() const override { return true; }

  void setWorkspaces(std::vector<Workspace> workspaces, int selected);
  void setActivity(int count, int attention, const ActivitySidebarStatus& status);

  const std::vector<Workspace>& workspaces() const { return workspaces_; }
  int selected() const { return selected_; }
  const std::set<int>& unfolded() const { return unfolded_; }

  double top() const { return top_; }
  void setTop(double top);
  std::optional<double> bottom() const { return bottom_; }
  void setBottom(std::optional<double> bottom);
  double bottomReserve() const { return bottomReserve_; }
  void setBottomReserve(double reserve);

  // The appearance the buttons, strip and cards draw in; a change redraws
  // them and shows an open strip again.
  bool isDark() const { return dark_; }
  void setDark(bool dark);

  std::function<void(int)> onSelect;
  std::function<void(int, platform::View&)> onSelectPane;
  std::function<void(int)> onNewTerminal;
  std::function<void(int)> onExpandAll;
  std::function<void()> onActivity;

  std::function<void(bool)> onActivityHover() const;
  void setOnActivityHover(std::function<void(bool)> onHover);
  bool isActivityOpen() const;
  void setActivityOpen(bool open);
  platform::Rect activityFrame() const;
  const std::shared_ptr<RailCountButton>& activityButton() const { return count_; }
  int activityCount() const { return activityCount_; }
  int attentionCount() const { return attentionCount_; }

  RailCaretButton* caret(int index) const;
  std::optional<platform::Rect> caretFrame(int index) const;
  std::vector<std::shared_ptr<RailPaneButton>> railButtons(int index) const;

  // The floating panels.
  bool isStripVisible() const;
  bool isPaneLabelVisible() const;
  std::optional<int> stripIndex() const { return stripIndex_; }
  const std::shared_ptr<RailPaneStrip>& strip() const { return strip_; }
  const std::shared_ptr<RailPaneLabel>& paneLabel() const { return paneLabel_; }
  const RailSidePanel* stripPanel() const { return stripPanel_.get(); }
  const RailSidePanel* paneLabelPanel() const { return paneLabelPanel_.get(); }
  // Opens or refreshes the strip of a workspace.
  void showStrip(int index);
  // Closes the strip and the label and clears the hover state.
  void closeStrip();
  // Shows the card of a strip button's pane under (or above) the strip.
  void showPaneLabel(RailPaneButton& button);
  // Reports the strip container's hover, as its tracking area does.
  void stripHoverChanged(bool inside);

  std::string accessibilityLabel = "Workspaces";
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = accessibilityLabel};
  }

  void layout() override;
  // The selection bars of the selected workspace's caret and the focused
  // pane's button, left of them.
  void draw(const platform::Rect& dirtyRect) override;
  void viewDidMoveToWindow() override;
  void viewDidChangeEffectiveAppearance() override;
  void viewDidHide() override;

  std::vector<std::shared_ptr<RailPaneButton>> paneButtons() const override;
  void paneButtonSelected(platform::View& pane) override;
  void paneButtonHovered(RailPaneButton* button) override;
  void paneButtonDragStarted() override;
  void paneButtonPressEnded() override {}

 private:
  using Weak = std::weak_ptr<platform::View>;
  void setPaneButtons(int index);
  void configureCaret(int index);
  void caretHovered(int index, bool inside);
  void hoverChanged();
  void hideLabelPanel();
  void showLabel(const std::string& text, const Pane* pane, const platform::View& beside);
  void watchKeyWindow();
  RailSidePanel& labelPanel();
  // A rectangle of a view in screen coordinates, y upwards.
  platform::Rect screenRect(const platform::View& view) const;
  double clampToScreen(double y, double height) const;
  static std::shared_ptr<SidebarRailView> from(const Weak& weak);

  std::vector<Workspace> workspaces_;
  int selected_ = 0;
  int activityCount_ = 0;
  int attentionCount_ = 0;
  std::optional<ActivitySidebarStatus> activityStatus_;
  std::vector<std::shared_ptr<RailCaretButton>> carets_;
  std::vector<std::vector<std::shared_ptr<RailPaneButton>>> groups_;
  std::set<int> unfolded_;
  std::shared_ptr<RailCountButton> count_;
  double top_ = 0;
  std::optional<double> bottom_;
  double bottomReserve_ = 0;
  bool dark_ = false;

  std::shared_ptr<RailPaneStrip> strip_;
  std::shared_ptr<RailHoverView> stripHover_;
  std::unique_ptr<RailSidePanel> stripPanel_;
  std::shared_ptr<RailPaneLabel> paneLabel_;
  std::unique_ptr<RailSidePanel> paneLabelPanel_;
  std::optional<int> stripIndex_;
  std::optional<int> caretHovered_;
  bool stripHovered_ = false;
  bool stripDragging_ = false;
  uint64_t closeTimer_ = 0;  // the armed close; bumped to cancel it
  std::shared_ptr<void> resignObserver_;
};

// The colour that marks an urgency, when it has one.
std::optional<StatusColor> activityUrgencyColor(ActivityUrgency urgency);
// The system colour of a status colour.
SidebarColor sidebarColor(StatusColor color);
// One progress for a workspace's progress reports: errors, then pauses
// win; the percentage is the mean of those given.
std::optional<TerminalSessionMetadata::Progress> activitySidebarStatusProgress(const ActivitySidebarStatus& status);
ActivityUrgency activitySidebarStatusUrgency(const ActivitySidebarStatus& status, bool running = false);

}  // namespace orvane
