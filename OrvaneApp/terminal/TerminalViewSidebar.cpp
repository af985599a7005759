// The terminal view as a row of the sidebar's terminal list: the row's
// content read from the view and its activity model, and the row's
// buttons carried out on the model. A status line reaches the model as the
// activity line it was made from, found again by its record's identifier.
#include <algorithm>

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

std::optional<ProgramStatus> findRecord(const std::vector<ProgramStatus>& records, const std::string& id) {
  const auto found = std::ranges::find_if(records, [&](const ProgramStatus& r) { return r.id == id; });
  if (found == records.end()) return std::nullopt;
  return *found;
}

// The record a sidebar line shows, among every list the row's lines come
// from.
std::optional<ProgramStatus> recordOf(const TerminalActivity& activity, const std::string& id) {
  const auto& stored = activity.programStatus().records();
  if (const auto found = stored.find(id); found != stored.end()) return found->second;
  for (const auto& list : {activity.sidebarTaskRecords(), activity.shellCommandRecords(), activity.transferRecords()})
    if (auto record = findRecord(list, id)) return record;
  if (auto failure = activity.plainFailureRecord(); failure && failure->id == id) return failure;
  return std::nullopt;
}

std::optional<ActivityStatusLine> activityLine(const TerminalActivity& activity, const StatusLine& line) {
  if (const auto* record = line.asRecord()) {
    auto status = recordOf(activity, record->record.id);
    if (!status) return std::nullopt;
    return ActivityStatusLine{ActivityStatusLine::Record{std::move(*status), record->name}};
  }
  if (line.asNotification()) {
    const auto& notification = activity.sessionSnapshot().notification;
    if (!notification) return std::nullopt;
    return ActivityStatusLine{*notification};
  }
  if (auto context = activity.sidebarContext()) return ActivityStatusLine{std::move(*context)};
  return std::nullopt;
}

// The transfer a status line shows, among the remote side's records.
std::optional<RemoteJobRecord> transferOf(TerminalRemoteView& remote, const StatusLine& line) {
  const auto* record = line.asRecord();
  if (record == nullptr) return std::nullopt;
  for (RemoteJobRecord& transfer : remote.transferRecords())
    if (transfer.id == record->record.id) return transfer;
  return std::nullopt;
}

}  // namespace

TerminalSidebarContent TerminalView::sidebarContent() const {
  // The foreground program's identity is cached per main-queue turn, which
  // is why its readers are not const; reading it changes nothing shown.
  auto& self = const_cast<TerminalView&>(*this);
  TerminalSidebarContent::TerminalState state;
  state.paneTitle = paneTitle();
  state.workingDirectory = workingDirectory();
  state.applicationName = self.applicationName();
  state.applicationInterpreter = self.applicationInterpreter();
  state.isRemoteSession = self.isRemoteSession();
  state.secureInputActive = secureInputActive();
  state.sidebarJobsFolded = sidebarJobsFolded_;
  state.needsCloseConfirmation = needsCloseConfirmation();
  state.alias = alias();
  TerminalSidebarContent::readActivity(*activity_, state);
  state.hasRemoteShell = state.hasRemoteShell || remoteShell.has_value();
  const TerminalSessionMetadata& session = activity_->sessionSnapshot();
  state.commandRunning = session.commandRunning;
  state.notification = session.notification;
  return TerminalSidebarContent::terminal(state);
}

void TerminalView::setSidebarJobsFolded(bool folded) {
  if (sidebarJobsFolded_ == folded) return;
  sidebarJobsFolded_ = folded;
  scheduleControlsRefresh();
}

void TerminalView::toggleCompletionTracking(const StatusLine& line) {
  const auto found = activityLine(*activity_, line);
  if (found && activity_->toggleCompletionTracking(*found)) scheduleControlsRefresh();
}

void TerminalView::toggleReportedTasks(const StatusLine& line) {
  const auto found = activityLine(*activity_, line);
  if (found && activity_->toggleReportedTasks(*found)) scheduleControlsRefresh();
}

void TerminalView::dismissSidebarLine(const StatusLine& line) {
  if (const auto found = activityLine(*activity_, line)) dismissSidebarLine(*found);
}

bool TerminalView::canCancelTransfer(const StatusLine& line) const {
  const std::shared_ptr<TerminalRemoteView> remote = remoteView();
  const std::optional<RemoteJobRecord> transfer = transferOf(*remote, line);
  return transfer && TerminalRemote::canCancelTransfer(*remote, &*transfer);
}

void TerminalView::cancelTransfer(const StatusLine& line) {
  const std::shared_ptr<TerminalRemoteView> remote = remoteView();
  if (const std::optional<RemoteJobRecord> transfer = transferOf(*remote, line))
    TerminalRemote::cancelTransfer(*remote, &*transfer);
}

}  // namespace orvane
