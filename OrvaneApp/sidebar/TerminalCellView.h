// The terminal sidebar's row of one terminal or preview pane: its icon, a
// title line, a detail line with the alias pill, an optional progress bar
// with its percentage, a row of summary marks, the console-error badge of
// a preview, the fold button, and one status line per reported task,
// notification or context. The list reuses cells, sets the owner fields
// and calls configure(); the static functions size rows before they
// exist, by the same vertical rhythm as layout().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/sidebar/StatusLineView.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarAliasPill.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarCountBadge.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "OrvaneApp/ui/SidebarProgressBar.h"
#include "OrvaneApp/ui/SidebarStackView.h"
#include "platform/appkit/View.h"

namespace orvane {

// Must be owned by a shared_ptr, because the fold button reaches the cell through a weak pointer
// to it. The public fields are plain data: changing one has no effect on the subviews until
// configure() runs again.
class TerminalCellView : public platform::View, public SidebarAppearanceSource {
 public:
  static constexpr std::string_view identifier = "terminal-item";
  using Progress = TerminalSessionMetadata::Progress;
  using LineCallback = std::function<void(const StatusLine&)>;

  // The preview facts of a preview row, as the row model gives them.
  using Preview = TerminalSidebarContent::Preview;
  // Shorter text that replaces the title and subtitle passed to configure(). Program and detail
  // may be empty: the first then drops its separator, the second hides the subtitle.
  struct Compact {
    std::string name;
    std::string program;
    std::string detail;
  };
  enum class AccessibilityRole { group, staticText };

  // Geometry constants (points).
  static constexpr double contentInset = SidebarLayoutMetrics::contentInset;
  // Taken from the status lines' own indent. Lines start at lineX and indent by this amount, so
  // their text begins at textX, in one column with the title.
  static constexpr double textOffset = StatusLineView::indent;
  static constexpr double textX = contentInset + textOffset;
  static constexpr double lineX = contentInset;

  TerminalCellView();
  bool isFlipped() const override { return true; }

  // Set by the owner before configure().
  std::optional<Compact> compact;
  // Written by each configure(), so a value set before it is lost. It turns false only for a
  // compact row with neither detail nor alias; pass it on as the detail argument when sizing the
  // row.
  bool hasDetailLine = true;
  double leadingInset = 0;
  // Feeds the error badge, the loading and failure marks, and the tool tip. Reset it when a reused
  // cell moves to a row without a preview, or the old facts stay.
  std::optional<Preview> preview;
  bool sidebarCard = false;
  double cardEdge = SidebarLayoutMetrics::cardInset;
  bool isActiveTerminal() const { return activeTerminal_; }
  // Only stores the flag, which accessibility reports as selected; it asks for no layout or
  // redraw.
  void setActiveTerminal(bool active) { activeTerminal_ = active; }
  bool accessibilitySelected() const { return activeTerminal_; }
  std::function<void()> onToggleActivity;
  // Focuses the row's pane; a screen reader reaches it as the row's
  // "Go to" button.
  std::function<void()> onActivate;
  LineCallback onToggleTasks;
  // These callbacks are handed to each line view by configure(). An empty one means that the
  // action is not offered, and it then does not count towards the group role.
  LineCallback onDismissLine;
  LineCallback onTrackCompletion;
  // Decides for each line whether it can be cancelled; it counts only together with onCancelLine.
  std::function<bool(const StatusLine&)> canCancelLine;
  LineCallback onCancelLine;
  bool quietIcon() const { return quietIcon_; }
  void setQuietIcon(bool quiet);

  void configure(const std::string& title, const std::string& subtitle,
                 const std::optional<std::string>& alias, PaneIcon::Image icon,
                 std::optional<SidebarColor> tint, SidebarColor foreground, SidebarColor secondary,
                 const std::optional<Progress>& progress, const std::vector<StatusLine>& lines,
                 const std::vector<std::string>& ages, bool folded, std::optional<int> failure, bool running,
                 const std::optional<Progress>& commandProgress);
  void updateAges(const std::vector<std::string>& ages);
  // Does not fold anything itself. The owner has to change its own state and call configure() with
  // the new folded value.
  void toggleActivity() {
    if (onToggleActivity) onToggleActivity();
  }

  // The subtitle's frame and the pill's (none while hidden).
  std::pair<platform::Rect, std::optional<platform::Rect>> aliasLayout() const;
  // A hidden pill counts as whole, since there is no text that could be cut off.
  bool showsWholeAlias() const { return aliasPill_->isHidden() || aliasPill_->showsWholeAlias(); }

  const std::shared_ptr<SidebarImageView>& icon() const { return icon_; }
  const std::shared_ptr<SidebarLabel>& title() const { return title_; }
  const std::shared_ptr<SidebarLabel>& subtitle() const { return subtitle_; }
  const std::shared_ptr<SidebarAliasPill>& aliasPill() const { return aliasPill_; }
  const std::shared_ptr<SidebarProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<SidebarLabel>& percent() const { return percent_; }
  // Empty while the row is folded; otherwise one view for each line, in the order given to
  // configure().
  const std::vector<std::shared_ptr<StatusLineView>>& lineViews() const { return lineViews_; }
  const std::shared_ptr<SidebarStackView>& summary() const { return summary_; }
  std::vector<std::shared_ptr<StatusRingView>> summaryRings() const;
  const std::shared_ptr<SidebarCountBadge>& errorBadge() const { return errorBadge_; }
  const std::optional<std::string>& errorBadgeToolTip() const { return errorBadge_->toolTip; }
  const std::shared_ptr<SidebarButton>& activityButton() const { return activityButton_; }
  const std::string& toolTip() const { return toolTip_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  AccessibilityRole accessibilityRole() const { return role_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = role_ == AccessibilityRole::group ? platform::AccessibilityRole::group
                                                      : platform::AccessibilityRole::staticText,
            .label = accessibilityLabel_,
            .selected = activeTerminal_};
  }
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;
  // The point is ignored: the row has one tool tip wherever the pointer is.
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  // Follows the foreground given to configure(), so a row on a coloured background adapts to that
  // rather than to the system appearance alone.
  bool drawsDark() const override { return sidebarDrawsDarkFor(*this, foreground_); }

  // Geometry.
  static double cardIconCenter(double edge) {
    // The shared metrics hold for a card at the standard inset, and this moves them along with the
    // edge. An edge equal to cardInset gives actionColumnCenter itself, and one 4 points larger
    // gives 4 points more. The next two functions work the same way.
    return edge + (SidebarLayoutMetrics::actionColumnCenter - SidebarLayoutMetrics::cardInset);
  }
  static double cardTextX(double edge) {
    return edge + (SidebarLayoutMetrics::workspaceTitleInset - SidebarLayoutMetrics::cardInset);
  }
  // Space a card row loses on its right side, beyond what a plain row loses; cardLineWidth()
  // subtracts it.
  static double cardTrailingExtra(double edge) {
    return edge + (SidebarLayoutMetrics::cardTrailingShift - SidebarLayoutMetrics::cardInset);
  }
  // Never negative: a cell narrower than the inset, as during a resize, gives 0.
  static double lineWidth(double cell) { return std::max(cell - contentInset, 0.0); }
  // Both steps stop at 0, so the extra is taken from a width that is already valid. Use the same
  // edge as the cell's cardEdge.
  static double cardLineWidth(double cell, double edge = SidebarLayoutMetrics::cardInset) {
    return std::max(lineWidth(cell) - cardTrailingExtra(edge), 0.0);
  }
  // A plain row with detail and progress is 32 + 14 + 12 = 58 points high, and a card with both is
  // 62. A change here must be made in layout() as well, or the parts no longer fit the height
  // reserved for them.
  static double headerHeight(bool progress, bool detail, bool card = false) {
    return 32 + (detail ? 14 : 0) + (card ? 4 : 0) + (progress ? 12 : 0);
  }
  static double linesHeight(const std::vector<StatusLine>& lines, double width, bool card = false,
                            double cardEdge = SidebarLayoutMetrics::cardInset);
  // Has no cell to ask, so the caller must pass the lines that will be shown (none while folded)
  // and the same card settings the cell gets.
  static double height(bool progress, const std::vector<StatusLine>& lines, double width, bool detail,
                       bool card = false, double cardEdge = SidebarLayoutMetrics::cardInset);

  void layout() override;
  void layoutLines(double startY);

 private:
  void configureTitle(const std::string& title, const std::string& subtitle,
                      const std::optional<std::string>& alias, SidebarColor foreground,
                      SidebarColor secondary);
  // hasLines is about all lines of the row, not just the visible ones, so it stays true while
  // folded.
  void configureFoldButton(const std::string& title, bool folded, bool hasLines, SidebarColor secondary);
  void configureProgress(const std::optional<Progress>& progress, SidebarColor secondary);
  void configureLines(const std::vector<StatusLine>& shown, const std::vector<std::string>& ages,
                      SidebarColor foreground, SidebarColor secondary,
                      const std::optional<Progress>& commandProgress);
  void configureErrorBadge();
  void configureAccessibility(const std::string& title, const std::string& subtitle,
                              const std::optional<std::string>& alias, bool running,
                              std::optional<int> failure, const std::optional<Progress>& progress,
                              const std::vector<StatusLine>& lines, const std::vector<StatusLine>& shown);
  void configureSummary(const std::vector<StatusLine>& lines, SidebarColor foreground, SidebarColor secondary,
                        bool folded, std::optional<int> failure, bool running,
                        const std::optional<Progress>& progress,
                        const std::optional<Progress>& commandProgress);

  bool activeTerminal_ = false;
  bool quietIcon_ = false;
  std::shared_ptr<SidebarCountBadge> errorBadge_;
  std::shared_ptr<SidebarImageView> icon_;
  std::shared_ptr<SidebarLabel> title_;
  std::shared_ptr<SidebarLabel> subtitle_;
  std::shared_ptr<SidebarAliasPill> aliasPill_;
  std::shared_ptr<SidebarProgressBar> progressBar_;
  std::shared_ptr<SidebarLabel> percent_;
  // Each view is also a child in the view tree, so adding or removing one has to change both
  // places.
  std::vector<std::shared_ptr<StatusLineView>> lineViews_;
  std::shared_ptr<SidebarStackView> summary_;
  std::shared_ptr<SidebarButton> activityButton_;
  // Holds the same parts as the accessibility label, but one on each line instead of separated by
  // commas.
  std::string toolTip_;
  std::string accessibilityLabel_;
  std::string rowTitle_;  // in full, also while the row shows it compact
  // Settled at the end of configure(). Changing a callback afterwards does not update it.
  AccessibilityRole role_ = AccessibilityRole::staticText;
  // Starts as the label colour so that drawsDark() has something to work with before the first
  // configure().
  SidebarColor foreground_ = SidebarColor::labelColor();
};

}  // namespace orvane
