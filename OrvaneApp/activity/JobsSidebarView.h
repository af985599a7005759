// The jobs sidebar's list of activity: one row per activity-list entry of
// all terminals, with what the rows' buttons and clicks do (clear an item
// or a group, select a terminal and take its notification as seen) and the
// attention command that walks the terminals that need the user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/activity/ActivityCardView.h"
#include "OrvaneApp/activity/ActivityTableView.h"
#include "OrvaneApp/activity/RailCountButton.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/ui/JobsSidebarTerminal.h"
#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/View.h"

namespace orvane {

class JobsSidebarView : public platform::View {
 public:
  using Terminal = std::shared_ptr<JobsSidebarTerminal>;

  enum class Style { full, minimal };
  // Whether the activity card is folded (terminals) or open (jobs).
  enum class Mode { terminals = 0, jobs = 1 };
  static constexpr size_t activityRowLimit = 5;
  // How far a workspace's selection reaches above its header's middle.
  static constexpr double cardTopOffset =
      SidebarLayoutMetrics::workspaceHeaderCenterY - SidebarLayoutMetrics::workspaceSelectionHeight * 0.5;
  static constexpr double activityPopoverWidth = 320;
  static constexpr double activityPopoverMaxWidth = 560;
  static constexpr double minimumListHeight = 32;
  static constexpr double maximumListHeight = 360;
  static constexpr double listPadding = 6;
  // XKB key codes of the keys the keyboard's list takes.
  static constexpr uint16_t escapeKeyCode = 9, returnKeyCode = 36, keypadEnterKeyCode = 104, spaceKeyCode = 65,
                            upKeyCode = 111, downKeyCode = 116, homeKeyCode = 110, endKeyCode = 115;

  // Where the popover stands, in screen coordinates: the middle of the
  // rail, the bottom edge of its activity count button, the right edge of
  // the sidebar's window.
  struct PopoverAnchor {
    double railMidX = 0;
    double countBottom = 0;
    double windowMaxX = 0;
  };
  // What the rows measure: a row's height at a width and its natural
  // width; the job cells' own measures unless a test gives others.
  struct RowMeasures {
    std::function<double(const ActivityList::Entry&, double width)> height;
    std::function<double(const ActivityList::Entry&)> naturalWidth;
    double legacyScrollerWidth = 0;  // 0 with overlay scrollers
  };

  JobsSidebarView();
  ~JobsSidebarView() override;

  // The terminals of all windows, as the list's panes.
  std::function<std::vector<ActivityList::Pane>()> panes;
  Style style = Style::full;
  // Brings a terminal's window to the front and selects it.
  std::function<void(JobsSidebarTerminal&)> onSelect;

  const std::vector<ActivityList::Entry>& entries() const { return entries_; }
  void refreshEntries();
  // The entries changed: the rail's count and the sidebar's layout follow.
  std::function<void()> onEntriesChange;

  // The activity card of the full style, with the table in its body.
  ActivityCardView& activityCard() const { return *card_; }
  ActivityTableView& table() const { return *table_; }
  platform::ScrollView& scroll() const { return *scroll_; }
  SidebarColor foreground = SidebarColor::labelColor();
  Mode mode() const { return mode_; }
  void selectMode(Mode mode);
  bool showsAllActivity() const { return showsAllActivity_; }
  void toggleAllActivity();
  // The menu's command: the other mode, or the popover in the minimal style.
  void toggleActivity();
  bool isActivityShown() const;
  bool hasActivity() const { return !entries_.empty(); }
  // Sizes the card for the space between the list's top and the bottom
  // limit; its height, or none when the card is hidden.
  std::optional<double> prepareCard(double width, double listTop, double bottom);
  // The ages of the visible rows are kept fresh while the card shows them.
  void updateAnimation();
  const std::optional<double>& ageTimerInterval() const { return ageTimerInterval_; }
  void updateAges();
  void layout() override;
  void viewDidMoveToWindow() override { updateAnimation(); }
  void viewDidChangeEffectiveAppearance() override;

  void clear(const ActivityList::Entry& entry);
  void clearAll(ActivityUrgency urgency);
  void activate(int row);
  int attentionCount() const;
  std::vector<Terminal> attentionPanes() const;
  bool goToNextAttention(const JobsSidebarTerminal* after);
  // True when the rows were re-measured for a new column width.
  bool noteColumnWidth(double width);

  // The activity popover of the minimal style, beside the rail's count.
  std::function<std::optional<PopoverAnchor>()> popoverAnchor;
  RowMeasures rowMeasures;
  // Whether the rail's count button shows the popover open.
  bool railActivityOpen() const { return railActivityOpen_; }
  std::function<void(bool open)> onRailActivityOpen;
  bool isActivityPopoverShown() const { return popover_ && popover_->isVisible(); }
  const RailSidePanel* activityPopover() const { return popover_.get(); }
  void openActivityPopover(bool takingKeyboard);
  void closeActivityPopover();
  void toggleActivityPopover();
  void sizeActivityPopover(bool showing = false);
  // The pointer entered or left the rail's count button, or the list.
  void activityCountHover(bool inside);
  void activityListHover(bool inside);
  // A key pressed in a window while the popover holds the keyboard (the
  // popover passes its own); true when consumed.
  bool keyMonitor(const platform::KeyEvent& event, const platform::Window* window);
  void setStyle(Style newStyle);

 private:
  void select(const Terminal& terminal);
  void activityHoverChanged();
  void setRailActivityOpen(bool open);
  // Whether the table's rows are seen: in the open card or the popover.
  bool tableShown() const;
  // A click on a row: the terminal window takes the keys back first.
  void activateClicked(int row);
  // A key that moves through or chooses from the keyboard's list; true
  // when taken.
  bool listKey(const platform::KeyEvent& event);
  void makeCard();
  void applyEntries(std::vector<ActivityList::Entry> next);
  void refreshVisibility();
  void configureHeader();
  void configure(JobCellView& cell, int row);
  void scheduleAgeTick(uint64_t timer, double interval);

  std::vector<ActivityList::Entry> entries_;
  std::shared_ptr<ActivityCardView> card_;
  std::shared_ptr<ActivityTableView> table_;
  std::shared_ptr<platform::ScrollView> scroll_;
  Mode mode_ = Mode::terminals;
  bool showsAllActivity_ = false;
  // The table's rows lag the entries while no open card shows them.
  bool tableStale_ = false;
  std::optional<double> ageTimerInterval_;
  uint64_t ageTimer_ = 0;  // the armed age tick; bumped to cancel it
  double lastColumnWidth_ = 0;
  std::shared_ptr<RailHoverView> hover_;
  std::unique_ptr<RailSidePanel> popover_;
  bool railActivityOpen_ = false;
  bool keyMonitorInstalled_ = false;
  bool popoverHoldsKeys_ = false;
  bool keepsOpen_ = false;
  bool countHovered_ = false;
  bool listHovered_ = false;
  uint64_t closeTimer_ = 0;  // the armed grace close; bumped to cancel it
};

}  // namespace orvane
