// The jobs sidebar's list of activity: one row per activity-list entry of
// all terminals, with what the rows' buttons and clicks do (clear an item
// or a group, select a terminal and take its notification as seen) and the
// attention command that walks the terminals that need the user.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "OrvaneApp/ActivityList.h"
#include "platform/appkit/View.h"

namespace orvane {

struct ActivityStatusLine;

// What the sidebar asks of a listed terminal.
class JobsSidebarTerminal : public ActivityList::PaneObject {
 public:
  virtual void dismissSidebarLine(const ActivityStatusLine& line) = 0;
  virtual void clearFromActivity(const ActivityClearance::Item& item) = 0;
  virtual void acknowledgeNotification() = 0;
  // Asks the terminal's workspaces view, when it has one, to refresh.
  virtual void scheduleStatusRefresh() = 0;
};

class JobsSidebarView : public platform::View {
 public:
  using Terminal = std::shared_ptr<JobsSidebarTerminal>;

  using View::View;

  // The terminals of all windows, as the list's panes.
  std::function<std::vector<ActivityList::Pane>()> panes;
  bool grouped = false;
  // Brings a terminal's window to the front and selects it.
  std::function<void(JobsSidebarTerminal&)> onSelect;

  const std::vector<ActivityList::Entry>& entries() const { return entries_; }
  void refreshEntries();

  void clear(const ActivityList::Entry& entry);
  void clearAll(ActivityUrgency urgency);
  void activate(int row);
  int attentionCount() const;
  std::vector<Terminal> attentionPanes() const;
  bool goToNextAttention(const JobsSidebarTerminal* after);
  // True when the rows were re-measured for a new column width.
  bool noteColumnWidth(double width);

 private:
  void select(const Terminal& terminal);

  std::vector<ActivityList::Entry> entries_;
  double lastColumnWidth_ = 0;
};

}  // namespace orvane
