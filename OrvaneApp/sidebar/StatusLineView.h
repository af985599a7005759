// One line of a terminal's status in the sidebar: a program's task
// record, a desktop notification the terminal asked for, or the shell
// context it reported. A mark at the right, a headline and the record's
// state, an age, up to two lines of status text, a progress bar, a source
// line, a program icon, and one action button that cancels, tracks
// completion or dismisses. Sub-tasks are indented with a dash before them;
// a parent with folded sub-tasks offers a disclosure and a button that
// says its children need input or are working. The static functions size
// a line before any view exists, by the same numbers as layout().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/jobs/StatusLine.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/sidebar/SidebarDismissButton.h"
#include "OrvaneApp/ui/JobProgressView.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "OrvaneApp/ui/SidebarStackView.h"
#include "OrvaneApp/ui/StatusRingView.h"
#include "platform/appkit/View.h"

namespace orvane {

class StatusLineView : public platform::View, public SidebarAppearanceSource {
 public:
  using Callback = std::function<void(const StatusLine&)>;
  using Progress = TerminalSessionMetadata::Progress;
  struct Icon {
    PaneIcon::Image image;
    std::optional<SidebarColor> tint;
  };
  // What the one action button shows for the current line.
  struct Action {
    enum class Rule { cancel, track, dismiss };
    Rule rule = Rule::dismiss;
    std::string symbol;
    double pointSize = 9;
    std::string toolTip;
    std::string accessibilityLabel;
    std::optional<std::string> accessibilityHelp;
    std::optional<std::string> accessibilityValue;
    SidebarColor tint = SidebarColor::secondaryLabelColor();
    PaneIcon::Image image;
  };

  static inline const SidebarFont headlineFont = SidebarFont::system(12, SidebarFont::Weight::semibold);
  static inline const SidebarFont taskFont = SidebarFont::system(12);
  static inline const SidebarFont statusFont = SidebarFont::system(11);
  static inline const SidebarFont sourceFont = SidebarFont::system(10);
  static constexpr double indent = 34;
  static constexpr double taskIndent = 12;
  static constexpr double statusIconInset = 32;
  static constexpr double ageWidth = 26;
  static constexpr double glyphWidth = SidebarLayoutMetrics::activityDotColumnWidth;
  static double taskInset(int depth) { return taskIndent * std::min(std::max(depth, 0), 4); }

  explicit StatusLineView(platform::Rect frame = {});
  bool isFlipped() const override { return true; }

  double leadingContentInset = 24;
  bool ageOnRight() const { return ageOnRight_; }
  void setAgeOnRight(bool onRight);
  const std::optional<double>& iconCenterX() const { return iconCenterX_; }
  void setIconCenterX(std::optional<double> x);
  bool clearsAnyLine = false;

  Callback onToggleTasks;
  Callback onDismiss;
  Callback onTrackCompletion;
  std::function<bool(const StatusLine&)> canCancel;
  Callback onCancel;

  void configure(const StatusLine& line, const std::string& age, SidebarColor foreground,
                 SidebarColor secondary, const std::optional<std::string>& source,
                 const std::optional<Icon>& icon, const std::optional<Progress>& commandProgress);
  void updateAge(const std::string& text);
  // The same line read again later: its elapsed time and summary move on
  // while it runs, which its tool tips tell.
  void updateElapsed(const StatusLine& later, const std::string& age);
  // Now, for the age's tool tip.
  std::function<StatusTime()> wallClock;
  void toggleTasks() {
    if (onToggleTasks) onToggleTasks(line_);
  }
  // The dismiss button's callback: cancel, track or dismiss, by the line.
  void performAction();

  const StatusLine& line() const { return line_; }
  const std::optional<std::string>& markIdentity() const { return markIdentity_; }
  const Action& action() const { return action_; }
  SidebarColor markerColor() const { return markerColor_; }
  bool drawsDark() const override { return sidebarDrawsDarkFor(*this, foreground_); }

  const std::shared_ptr<StatusRingView>& mark() const { return mark_; }
  const std::shared_ptr<SidebarStackView>& indicators() const { return indicators_; }
  const std::shared_ptr<SidebarDismissButton>& dismissButton() const { return dismissButton_; }
  const std::shared_ptr<SidebarLabel>& headline() const { return headline_; }
  const std::shared_ptr<SidebarLabel>& state() const { return state_; }
  const std::shared_ptr<SidebarLabel>& age() const { return age_; }
  const std::shared_ptr<SidebarLabel>& status() const { return status_; }
  const std::shared_ptr<JobProgressView>& progress() const { return progress_; }
  const std::shared_ptr<SidebarLabel>& source() const { return source_; }
  const std::shared_ptr<SidebarImageView>& appIcon() const { return appIcon_; }
  const std::shared_ptr<SidebarImageView>& statusIcon() const { return statusIcon_; }
  const std::shared_ptr<SidebarButton>& taskDisclosure() const { return taskDisclosure_; }
  const std::shared_ptr<SidebarButton>& childAttention() const { return childAttention_; }

  // The whole line is the action button's hover area.
  std::vector<platform::TrackingArea> trackingAreas() const override { return {dismissButton_->hoverArea()}; }

  // Geometry and measuring.
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  std::optional<platform::Rect> taskMarker() const;
  static double height(const StatusLine& line, double width, const std::optional<std::string>& source,
                       bool icon = false, double leadingInset = 24);
  static double naturalWidth(const StatusLine& line, const std::optional<std::string>& source,
                             double leadingInset = 24);
  static size_t measurementCount();

 private:
  void configureTaskButtons(SidebarColor secondary);
  void configureAction();
  void configureMark(SidebarColor foreground, SidebarColor secondary,
                     const std::optional<Progress>& commandProgress);
  void layoutHeadline(double x, double textWidth);

  bool ageOnRight_ = false;
  std::optional<double> iconCenterX_;
  std::shared_ptr<SidebarDismissButton> dismissButton_;
  std::shared_ptr<SidebarStackView> indicators_;
  std::shared_ptr<StatusRingView> mark_;
  std::optional<std::string> markIdentity_;
  std::shared_ptr<SidebarLabel> headline_;
  std::shared_ptr<SidebarLabel> state_;
  std::shared_ptr<SidebarLabel> age_;
  std::shared_ptr<SidebarLabel> status_;
  std::shared_ptr<JobProgressView> progress_;
  std::shared_ptr<SidebarLabel> source_;
  std::shared_ptr<SidebarImageView> appIcon_;
  std::shared_ptr<SidebarImageView> statusIcon_;
  std::shared_ptr<SidebarButton> taskDisclosure_;
  std::shared_ptr<SidebarButton> childAttention_;
  StatusLine line_;
  Action action_;
  SidebarColor markerColor_ = SidebarColor::secondaryLabelColor();
  SidebarColor foreground_ = SidebarColor::labelColor();
};

}  // namespace orvane
