/*
 * Shows one activity entry as a table row made of a status line, a group heading and a clear
 * button. A configure call copies the entry, renews the children's callbacks and fills their
 * texts; a later layout places the children from that copy and the row's bounds. The static
 * measuring functions use the same gaps, heading band and line width as layout, so a row given its
 * measured height leaves the status line the height it asked for. Between configures, updateAge
 * renews only what depends on time.
 */
#include "OrvaneApp/activity/JobCellView.h"

#include <algorithm>
#include <cctype>

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/GoToElement.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"

namespace orvane {
namespace {

// Each byte passes through unsigned char because toupper is undefined for negative values, which a
// plain char can hold in UTF-8 text.
std::string upper(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// The one-line summary of a notification or context line.
std::string lineSummary(const ActivityList::Entry& entry) {
  // A notice wins over a context. Without a notice the context is dereferenced unchecked, so the
  // caller must pass an entry that has one of the two, as details does.
  if (entry.notice) {
    std::vector<std::string> parts;
    for (const auto& text : {entry.notice->title, entry.notice->body}) {
      // Empty parts are dropped so that the colon stands only between two texts: title "Done" with
      // an empty body gives "Notification: Done".
      if (!text.empty()) parts.push_back(text);
    }
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ": ") + part;
    return ProgramStatus::displayText("Notification: " + joined);
  }
  std::string text = "Reported context: " + entry.context->headline;
  if (!entry.context->detail.empty()) text += " \u2014 " + entry.context->detail;
  return ProgramStatus::displayText(text);
}

}  // namespace

JobCellView::JobCellView()
    : line_(std::make_shared<StatusLineView>()),
      heading_(std::make_shared<SidebarLabel>()),
      clearGroup_(std::make_shared<CardButton>()) {
  line_->leadingContentInset = SidebarLayoutMetrics::workspaceTitleInset;
  line_->setAgeOnRight(true);
  line_->clearsAnyLine = true;
  line_->setIconCenterX(SidebarLayoutMetrics::actionColumnCenter);
  addSubview(line_);
  heading_->font = SidebarFont::system(10, SidebarFont::Weight::semibold);
  heading_->setHidden(true);
  addSubview(heading_);
  clearGroup_->title = std::string(clearGroupTitle);
  clearGroup_->accessibilityLabel = std::string(clearGroupLabel);
  clearGroup_->font = SidebarFont::system(10, SidebarFont::Weight::medium);
  clearGroup_->contentTint = SidebarColor::controlAccent();
  clearGroup_->setHidden(true);
  addSubview(clearGroup_);
}

void JobCellView::configure(const ActivityList::Entry& entry, SidebarColor foreground, SidebarColor secondary,
                            const std::optional<StatusLineView::Icon>& icon) {
  // The row keeps its own copy, since layout and updateAge read the entry after the caller's
  // reference may be gone.
  entry_ = entry;
  // The buttons may outlive a reused row: they hold the row weakly.
  const std::weak_ptr<View> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<JobCellView>(weak.lock()); };
  // This callback is copied now, so it must be set before configure. The clear callbacks below are
  // looked up in the row when pressed and may be set later.
  line_->onToggleTasks = onToggleTasks;
  line_->onDismiss = [self](const StatusLine&) {
    if (auto row = self(); row && row->onClear) row->onClear();
  };
  // The pane is held weakly so that a row does not keep a closed terminal alive.
  const std::weak_ptr<ActivityList::PaneObject> pane = entry.pane;
  line_->canCancel = [pane](const StatusLine& line) {
    auto* terminal = dynamic_cast<TerminalSidebarPane*>(pane.lock().get());
    return terminal != nullptr && terminal->canCancelTransfer(line);
  };
  line_->onCancel = [pane](const StatusLine& line) {
    if (auto* terminal = dynamic_cast<TerminalSidebarPane*>(pane.lock().get())) terminal->cancelTransfer(line);
  };
  heading_->setHidden(!entry.heading);
  heading_->setText(entry.heading ? upper(activityUrgencyTitle(*entry.heading)) : "");
  // Read by a screen reader as the group's heading.
  heading_->accessibilityLabel = entry.heading ? std::optional(heading_->text()) : std::nullopt;
  heading_->textColor = secondary;
  // An entry without a heading compares unequal to done, so this one test also hides the button on
  // rows that start no group.
  clearGroup_->setHidden(entry.heading != ActivityUrgency::done);
  clearGroup_->action = [self] {
    if (auto row = self(); row && row->onClearGroup) row->onClearGroup();
  };
  source_ = entry.isNested() ? std::nullopt : std::optional(ProgramStatus::displayText(entry.source()));
  // Every running command of the terminal shows what its program reports,
  // not only the row the list gave the report to.
  std::optional<TerminalSessionMetadata::Progress> commandProgress;
  // An expired pane, or one that is not a TerminalView, leaves the progress empty.
  if (const auto terminal = std::dynamic_pointer_cast<TerminalView>(entry.pane.lock())) {
    commandProgress = terminal->activity().reportedProgress();
  }
  // One clock reading serves both the line and the tool tip, so their elapsed times agree.
  const double uptime = systemUptime();
  line_->configure(sidebarStatusLine(entry.line(), uptime),
                   TerminalSidebarView::age(entry.status.activityAt, std::chrono::system_clock::now()), foreground,
                   secondary, source_, entry.isNested() ? std::nullopt : icon, commandProgress);
  toolTip_ = details(entry, uptime);
  setNeedsLayout();
}

// A running job's summary counts its time, so what the row tells is read
// again with the age.
void JobCellView::updateAge() {
  // An age tick can reach a row that was never configured.
  if (!entry_) return;
  const double uptime = systemUptime();
  line_->updateElapsed(sidebarStatusLine(entry_->line(), uptime),
                       TerminalSidebarView::age(entry_->status.activityAt, std::chrono::system_clock::now()));
  toolTip_ = details(*entry_, uptime);
}

double JobCellView::bottomGap(const ActivityList::Entry& entry) {
  // A parent sits close to its first task: 0 below it and 2 above the task make 2 points, against
  // 5 + 5 = 10 between two plain rows.
  if (entry.tasksFollow && !entry.isNested()) return 0;
  return entry.isNested() ? 2 : 5;
}

void JobCellView::layout() {
  if (!entry_) return;
  double w = lineWidth(bounds().size.width);
  double h = entry_->heading ? headingHeight : 0;
  if (!heading_->isHidden()) {
    // In the 22-point band the label starts at 22 - 13 - 3 = 6, leaving 3 points below it.
    double x = ActivityCardView::cardInset + 9;
    heading_->setFrame({{x, h - headingLabelHeight - 3}, {std::max(0.0, w - x), headingLabelHeight}});
  }
  if (!clearGroup_->isHidden()) {
    clearGroup_->setFrame({{w - clearGroupSize.width - 4, h - clearGroupSize.height - 1}, clearGroupSize});
  }
  double top = h + topGap(*entry_);
  // A row 62 high with a heading puts the line at 22 + 5 = 27 and gives it 62 - 27 - 5 = 30. The
  // lower bound keeps the height from going negative in a row smaller than its gaps.
  line_->setFrame({{0, top}, {w, std::max(0.0, bounds().size.height - top - bottomGap(*entry_))}});
}

double JobCellView::height(const ActivityList::Entry& entry, double width) {
  return height(entry, width, [](const ActivityList::Entry& e, double lineWidth, bool withSource) {
    const std::optional<std::string> source =
        withSource ? std::optional(ProgramStatus::displayText(e.source())) : std::nullopt;
    return StatusLineView::height(sidebarStatusLine(e.line(), systemUptime()), lineWidth, source, false,
                                  SidebarLayoutMetrics::workspaceTitleInset);
  });
}

double JobCellView::naturalWidth(const ActivityList::Entry& entry) {
  const std::optional<std::string> source =
      entry.isNested() ? std::nullopt : std::optional(ProgramStatus::displayText(entry.source()));
  // The subtraction yields the fixed side margin, 1000 - 974 = 26, without repeating that number
  // here; it is added to the line's own natural width.
  return 1000 - lineWidth(1000) + StatusLineView::naturalWidth(sidebarStatusLine(entry.line(), systemUptime()), source,
                                                               SidebarLayoutMetrics::workspaceTitleInset);
}

double JobCellView::height(const ActivityList::Entry& entry, double width, const LineHeight& lineHeight) {
  // The source line is measured only for entries that are not nested, matching what configure
  // shows; otherwise the row would be too tall or too short.
  double line = lineHeight(entry, lineWidth(width), !entry.isNested());
  return line + topGap(entry) + bottomGap(entry) + (entry.heading ? headingHeight : 0);
}

std::string JobCellView::details(const ActivityList::Entry& entry, double now) {
  std::vector<std::string> lines;
  if (!entry.notice && !entry.context) {
    lines.push_back(ProgramStatus::displayText(entry.name()));
    std::string summary = ProgramStatus::displayText(entry.status.summary(now));
    if (!summary.empty()) lines.push_back(summary);
    if (!entry.status.id.empty()) lines.push_back("ID: " + ProgramStatus::displayText(entry.status.id));
  } else {
    lines.push_back(lineSummary(entry));
  }
  // The source closes the text for nested tasks too, whose row itself leaves it out.
  lines.push_back(ProgramStatus::displayText(entry.source()));
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// A click on the row goes to its terminal; a screen reader has no click,
// so the row offers the same as a button of its own.
std::vector<platform::AccessibilityElement> JobCellView::accessibilityElements() const {
  // Without a callback or an entry there is nothing to go to, so no button is offered.
  if (!onActivate || !entry_) return {};
  return {goToElement(line_->headline()->text(), bounds(), onActivate)};
}

}  // namespace orvane
