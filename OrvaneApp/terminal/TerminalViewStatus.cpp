// What programs report about themselves, as the engine hands it to the
// terminal: program-status and context messages, titles, desktop
// notifications, progress bars and the child's exit all reach the
// terminal's activity model, whose effects the view then carries out.
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

void TerminalView::programStatus(std::string_view json) {
  const std::optional<ProgramStatusMessage> message = ProgramStatusMessage::fromJSON(json);
  if (!message) return;
  // A launcher's completion report is the view's own, never a job.
  if (launcherCompletionID && !message->event && message->id == launcherCompletionID &&
      (message->state == ProgramStatus::State::done || message->state == ProgramStatus::State::error)) {
    launcherSucceeded = message->state == ProgramStatus::State::done;
    closeSuccessfulLauncherIfExited();
    return;
  }
  receiveStatus(*message, applicationActive() && isKeyFirstResponder() && !isHiddenOrHasHiddenAncestor());
}

void TerminalView::reportTitle(std::string title) {
  // The engine keeps C0 controls out of a title but not DEL, C1 controls or
  // direction overrides, which would reach every label the title is in.
  title = DisplayText::sanitized(title);
  updateSessionMetadata([&](TerminalSessionMetadataModel& m) { return m.reportTitle(title); });
  reportedTitle_ = std::move(title);
  scheduleControlsRefresh();
}

void TerminalView::desktopNotification(std::string title, std::string body) {
  // DEL, C1 controls and direction overrides pass the engine; the
  // navigator and its tool tip show the texts as they are kept.
  title = DisplayText::sanitized(title);
  body = DisplayText::sanitized(body);
  updateSessionMetadata(
      [&](TerminalSessionMetadataModel& m) { return m.notify(title, body, std::chrono::system_clock::now()); });
  postNotification({PaneNotificationSource::Program{std::move(title), std::move(body)}}, std::nullopt, std::nullopt,
                   false);
}

void TerminalView::reportProgress(const plinket_action_progress_report_s& report) {
  using Report = TerminalSessionMetadataModel::ProgressReport;
  const Report kind = report.state < 5 ? Report(report.state) : Report::remove;
  const std::optional<int> percent = report.progress < 0 ? std::nullopt : std::optional<int>(report.progress);
  updateSessionMetadata([&](TerminalSessionMetadataModel& m) {
    return m.reportProgress(kind, percent, platform::dispatchNowSeconds(), settings_->progressLifetime);
  });
  scheduleProgressExpiry();
}

void TerminalView::reportChildExited() {
  updateSessionMetadata([](TerminalSessionMetadataModel& m) { return m.childExited(); });
  scheduleProgressExpiry();
}

std::vector<ProgramStatus> TerminalView::plainActivityRecords() {
  const std::optional<std::string> program =
      activity_->sidebarCommandRunning() ? applicationName() : std::nullopt;
  return activity_->plainActivityRecords(program, std::chrono::system_clock::now(), platform::dispatchNowSeconds());
}

ActivityList::Pane TerminalView::activityPane(int number, std::string workspace) {
  const std::optional<std::string> program =
      activity_->sidebarCommandRunning() ? applicationName() : std::nullopt;
  TerminalActivity::Listed listed = activity_->listedItems(program);
  std::set<std::string> folds = listed.items.jobTree ? listed.items.jobTree->folds : activity_->activityFolds();
  return ActivityList::Pane(std::static_pointer_cast<TerminalView>(shared_from_this()), number,
                            ProgramStatus::displayText(paneTitle()), std::move(workspace), std::move(listed.items),
                            std::move(listed.hidden), std::move(folds));
}

void TerminalView::clearFromActivity(const ActivityClearance::Item& item) {
  activity_->clear(item, activity_->activityItems(plainActivityRecords()));
}

void TerminalView::toggleActivityFold(const std::string& id) {
  TerminalActivity::toggleFold(id, activity_->activityFolds());
  scheduleControlsRefresh();
}

void TerminalView::dismissFinishedJobs() {
  if (activity_->dismissFinishedJobs()) scheduleControlsRefresh();
}

void TerminalView::clearFinishedSidebarEntries() {
  activity_->clearFinished();
  acknowledgeNotification();
  scheduleControlsRefresh();
}

void TerminalView::acknowledgeNotification() {
  updateSessionMetadata([](TerminalSessionMetadataModel& m) { return m.acknowledgeNotification(); });
}

void TerminalView::acknowledgeNavigatorAttention() {
  if (!activity_->acknowledgeNavigatorAttention()) return;
  acknowledgeNotification();
  scheduleControlsRefresh();
}

void TerminalView::dismissSidebarLine(const ActivityStatusLine& line) {
  if (!line.isDismissible()) return;
  if (const auto* notification = std::get_if<TerminalSessionMetadata::Notification>(&line.line)) {
    // Only the notification the terminal still holds is taken as seen.
    if (activity_->sessionSnapshot().notification == *notification) acknowledgeNotification();
  } else {
    // A forward's row goes once the forward it stands for has closed.
    const auto* record = std::get_if<ActivityStatusLine::Record>(&line.line);
    activity_->dismiss(line, record != nullptr && closeForwardOf(record->status));
  }
  scheduleControlsRefresh();
}

}  // namespace orvane
