// One job row of the activity card: an entry's status line, and above the
// first row of an urgency group the group's heading (NEEDS YOU, DONE),
// with a "Clear All" button on the done group. Rows are reused by the
// table: every configure replaces the entry and the callbacks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/activity/ActivityCardView.h"
#include "OrvaneApp/jobs/ActivityList.h"
#include "OrvaneApp/sidebar/StatusLineView.h"
#include "platform/appkit/View.h"

namespace orvane {

class JobCellView : public platform::View {
 public:
  static constexpr std::string_view identifier = "job";
  static constexpr double headingHeight = 22;
  static constexpr double headingLabelHeight = 13;  // a 10-point semibold line
  static constexpr platform::Size clearGroupSize{48, 14};
  static constexpr std::string_view clearGroupTitle = "Clear All";
  static constexpr std::string_view clearGroupLabel = "Clear all done items";
  // The height of an entry's status line at a width, with or without its
  // source line; the status line's measuring supplies it.
  using LineHeight = std::function<double(const ActivityList::Entry&, double width, bool withSource)>;

  JobCellView();
  bool isFlipped() const override { return true; }

  std::function<void(const StatusLine&)> onToggleTasks;
  std::function<void()> onClear;
  std::function<void()> onClearGroup;
  // What a click on the row does; a screen reader reaches it as the row's
  // "Go to" button.
  std::function<void()> onActivate;

  void configure(const ActivityList::Entry& entry, SidebarColor foreground = SidebarColor::labelColor(),
                 SidebarColor secondary = SidebarColor::secondaryLabelColor(),
                 const std::optional<StatusLineView::Icon>& icon = std::nullopt);
  // The age text again, for the sidebar's age timer.
  void updateAge();
  const std::optional<ActivityList::Entry>& entry() const { return entry_; }

  const std::shared_ptr<StatusLineView>& line() const { return line_; }
  const std::shared_ptr<SidebarLabel>& heading() const { return heading_; }
  const std::string& headingText() const { return heading_->text(); }
  const std::shared_ptr<CardButton>& clearGroupButton() const { return clearGroup_; }
  // What the row's source line shows; none for a nested task.
  const std::optional<std::string>& source() const { return source_; }
  const std::string& toolTip() const { return toolTip_; }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  // The keyboard stands on the row (its table draws it selected).
  bool keyboardSelected = false;
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::listItem, .label = toolTip_, .selected = keyboardSelected};
  }

  std::vector<platform::AccessibilityElement> accessibilityElements() const override;
  void layout() override;

  static double lineWidth(double rowWidth) { return std::max(rowWidth - 26, 0.0); }
  static double topGap(const ActivityList::Entry& entry) { return entry.isNested() ? 2 : 5; }
  static double bottomGap(const ActivityList::Entry& entry);
  static double height(const ActivityList::Entry& entry, double width, const LineHeight& lineHeight);
  // The row height as the status line measures it.
  static double height(const ActivityList::Entry& entry, double width);
  // The width the row needs to show its line without wrapping.
  static double naturalWidth(const ActivityList::Entry& entry);
  // The row's tool tip and accessibility label.
  static std::string details(const ActivityList::Entry& entry, double now);

 private:
  std::shared_ptr<StatusLineView> line_;
  std::shared_ptr<SidebarLabel> heading_;
  std::shared_ptr<CardButton> clearGroup_;
  std::optional<ActivityList::Entry> entry_;
  std::optional<std::string> source_;
  std::string toolTip_;
};

}  // namespace orvane
