/*
 * Fills and lays out one row of the activity list: an optional group heading with its clear
 * button, above the line itself. configure() stores the entry, and layout() later places the
 * subviews from that stored copy. height() lets a list size the row beforehand and must add up the
 * same gaps that layout() takes away.
 */
#include "OrvaneApp/JobCellView.h"

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned because std::toupper is undefined for negative char values, which
  // bytes outside ASCII can be.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// The one-line summary of a notification or context line.
std::string lineSummary(const ActivityList::Entry& entry) {
  if (entry.notice) {
    std::vector<std::string> parts;
    for (const auto& text : {entry.notice->title, entry.notice->body}) {
      if (!text.empty()) parts.push_back(text);
    }
    std::string joined;
    // Empty parts were dropped above, so title "Build" and body "Done" give "Build: Done", while a
    // body alone gets no stray colon.
    for (const auto& part : parts) joined += (joined.empty() ? "" : ": ") + part;
    return ProgramStatus::displayText("Notification: " + joined);
  }
  // An entry without a notice must have a context here; details() calls this only when one of the
  // two is set.
  std::string text = "Reported context: " + entry.context->headline;
  if (!entry.context->detail.empty()) text += " \u2014 " + entry.context->detail;
  return ProgramStatus::displayText(text);
}

}  // namespace

JobCellView::JobCellView()
    : line_(std::make_shared<platform::View>()),
      heading_(std::make_shared<platform::View>()),
      clearGroup_(std::make_shared<CardButton>()) {
  addSubview(line_);
  heading_->setHidden(true);
  addSubview(heading_);
  clearGroup_->title = std::string(clearGroupTitle);
  clearGroup_->setHidden(true);
  addSubview(clearGroup_);
}

void JobCellView::configure(const ActivityList::Entry& entry) {
  entry_ = entry;
  heading_->setHidden(!entry.heading);
  headingText_ = entry.heading ? upper(activityUrgencyTitle(*entry.heading)) : "";
  // An entry without a heading also compares unequal to done, so the button shows only on the row
  // that heads the done group.
  clearGroup_->setHidden(entry.heading != ActivityUrgency::done);
  // The button may outlive a reused row: it holds the row weakly.
  clearGroup_->action = [weak = weak_from_this()] {
    auto self = std::static_pointer_cast<JobCellView>(weak.lock());
    if (self && self->onClearGroup) self->onClearGroup();
  };
  source_ = entry.isNested() ? std::nullopt : std::optional(ProgramStatus::displayText(entry.source()));
  toolTip_ = details(entry, systemUptime());
  setNeedsLayout();
}

// A parent whose tasks follow sits flush against them with 0; a nested row gets 2 even if its own
// tasksFollow is set, and other rows get 5.
double JobCellView::bottomGap(const ActivityList::Entry& entry) {
  if (entry.tasksFollow && !entry.isNested()) return 0;
  return entry.isNested() ? 2 : 5;
}

void JobCellView::layout() {
  if (!entry_) return;
  double w = lineWidth(bounds().size.width);
  double h = entry_->heading ? headingHeight : 0;
  if (!heading_->isHidden()) {
    double x = ActivityCardView::cardInset + 9;
    heading_->setFrame({{x, h - headingLabelHeight - 3}, {std::max(0.0, w - x), headingLabelHeight}});
  }
  if (!clearGroup_->isHidden()) {
    clearGroup_->setFrame({{w - clearGroupSize.width - 4, h - clearGroupSize.height - 1}, clearGroupSize});
  }
  double top = h + topGap(*entry_);
  // The line gets what remains after heading and gaps, which is the measured line height when the
  // row has the height from height(); a shorter row clamps it to 0.
  line_->setFrame({{0, top}, {w, std::max(0.0, bounds().size.height - top - bottomGap(*entry_))}});
}

double JobCellView::height(const ActivityList::Entry& entry, double width, const LineHeight& lineHeight) {
  // The last argument is true for rows that are not nested, the same rows for which configure()
  // sets a source.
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
  lines.push_back(ProgramStatus::displayText(entry.source()));
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace orvane
