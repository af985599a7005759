// The application's panes and workspaces as automation callers see them:
// flat lists of records built afresh from the live windows, the workspace
// references that name one of them, and the list verb.
#include <algorithm>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// Compares identity, not content. With no key window the pointer is null and equals no window.
bool isWindow(const std::shared_ptr<TerminalWindow>& window, const TerminalWindow& terminalWindow) {
  return window.get() == &terminalWindow;
}

}  // namespace

// Windows are numbered from 1 by their place in the list, counted before any is skipped: if the
// second of three has no workspaces, the third is still number 3. workspaceRecords counts the same
// way, so the numbers of both lists agree.
std::vector<TerminalRecord> AppDelegate::queryRecords() const {
  std::vector<TerminalRecord> records;
  const auto key = application_->keyWindow();
  int64_t number = 0;
  for (const auto& window : terminalWindows_) {
    ++number;
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    const bool windowIsKey = isWindow(key, *window);
    const auto windowFocus = window->focusedDelegatePane();
    for (const auto& workspace : *workspaces) {
      if (!workspace.canvas) continue;
      const auto focusedPreview = workspace.canvas->focusedPreview();
      for (const auto& pane : workspace.canvas->paneFaces()) {
        // A pane that can't give its facts gets no record at all, rather than a half-filled one.
        const auto facts = pane ? pane->facts() : std::nullopt;
        if (!facts) continue;
        TerminalRecord record;
        record.id = facts->id;
        record.kind =
            std::string(facts->preview ? TerminalRecord::previewKind : TerminalRecord::terminalKind);
        record.window = number;
        record.workspace = workspace.displayName;
        record.workspaceId = workspace.id;
        record.alias = pane->alias();
        record.title = facts->title;
        // A preview is compared with the focused preview of its own canvas, a terminal with the
        // focused pane of the window. Either counts as focused only in the selected workspace of
        // the key window.
        const auto& focusTarget = facts->preview ? focusedPreview : windowFocus;
        record.focused = windowIsKey && workspace.selected && focusTarget == pane;
        if (facts->preview) {
          record.url = facts->url;
        } else {
          record.workingDirectory = facts->workingDirectory.value_or("");
          record.commandRunning = facts->commandRunning;
          record.remote = facts->remote;
          record.agentChannel = facts->agentChannel;
          for (const auto& forward : facts->forwards) {
            TerminalForward entry;
            entry.remote = forward.target.description();
            entry.localPort = forward.localPort;
            entry.url = TerminalForward::localURL(forward.localPort);
            // Set only when true; otherwise the field keeps its initial value.
            if (facts->sharedConnection) entry.sharedConnection = true;
            record.forwards.push_back(std::move(entry));
          }
          TerminalRecord::sortForwards(record.forwards);
        }
        // Must stay the last step before the record is stored, so that what was filled in above
        // passes through the withholding. Without a readable set, records go out whole.
        if (queryReadable_ && !queryReadable_->contains(facts->key)) record = record.withholding();
        records.push_back(std::move(record));
      }
    }
  }
  return records;
}

std::vector<WorkspaceRecord> AppDelegate::workspaceRecords() const {
  std::vector<WorkspaceRecord> records;
  int64_t number = 0;
  for (const auto& window : terminalWindows_) {
    ++number;
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    int64_t index = 0;
    for (const auto& workspace : *workspaces) {
      // Counts from 1 within each window, including workspaces that have no canvas.
      ++index;
      WorkspaceRecord record;
      record.id = workspace.id;
      record.name = workspace.displayName;
      record.title = workspace.title;
      record.window = number;
      record.windowName = window->windowName();
      record.index = index;
      record.selected = workspace.selected;
      std::shared_ptr<DelegatePane> focused;
      // The window's focus describes the selected workspace only. Other workspaces, and a selected
      // one whose window has no focused pane, fall back to the focus of their own canvas.
      if (workspace.selected) focused = window->focusedDelegatePane();
      if (workspace.canvas) {
        record.columns = workspace.canvas->columnCount();
        record.panes = static_cast<int64_t>(workspace.canvas->paneFaces().size());
        if (!focused) focused = workspace.canvas->focusedPaneFace();
      }
      if (const auto facts = focused ? focused->facts() : std::nullopt) record.focusedPane = facts->id;
      records.push_back(std::move(record));
    }
  }
  return records;
}

std::vector<AppDelegate::WorkspaceMatch> AppDelegate::workspaceCandidates() const {
  std::vector<WorkspaceMatch> candidates;
  for (const auto& window : terminalWindows_) {
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    for (const auto& workspace : *workspaces)
      candidates.push_back(
          {window, workspace, WorkspaceCandidate{workspace.id, workspace.title, workspace.displayName}});
  }
  return candidates;
}

// Has three outcomes: a failure when the reference can't be matched cleanly, an empty optional
// when it names no workspace, and otherwise the match. Callers must check both levels before they
// use the value.
std::expected<std::optional<AppDelegate::WorkspaceMatch>, QueryFailure> AppDelegate::matchWorkspace(
    std::string_view reference) const {
  auto candidates = workspaceCandidates();
  std::vector<WorkspaceCandidate> records;
  records.reserve(candidates.size());
  // Keeps the order of the candidates, because the match comes back as an index into this list and
  // is used below on the other.
  for (const auto& candidate : candidates) records.push_back(candidate.candidate);
  const auto match = WorkspaceReference::match(reference, records);
  if (!match) return std::unexpected(match.error().queryFailure());
  if (!*match) return std::optional<WorkspaceMatch>{};
  return std::optional<WorkspaceMatch>{std::move(candidates[**match])};
}

// For callers that need a workspace: turns the empty result of matchWorkspace into a notFound
// failure that carries the reference text.
std::expected<AppDelegate::WorkspaceMatch, QueryFailure> AppDelegate::resolveWorkspace(
    std::string_view reference) const {
  auto match = matchWorkspace(reference);
  if (!match) return std::unexpected(match.error());
  if (!*match) {
    WorkspaceReference::Failure failure;
    failure.kind = WorkspaceReference::Failure::Case::notFound;
    failure.text = std::string(reference);
    return std::unexpected(failure.queryFailure());
  }
  return std::move(**match);
}

QueryResult AppDelegate::list(const TerminalQuery& query, const std::vector<TerminalRecord>& records) const {
  // None: no filter; an empty text: the reference named no workspace.
  std::optional<std::optional<Uuid>> filter;
  if (query.workspace) {
    const auto match = matchWorkspace(*query.workspace);
    if (!match) return std::unexpected(match.error());
    // A reference that names nothing is no failure here: the inner optional stays empty, and the
    // filtered lists come out empty.
    filter = *match ? std::optional<Uuid>((*match)->workspace.id) : std::nullopt;
  }
  // With no filter every id passes. With a filter holding an id, only that id passes; with a
  // filter holding none, nothing does, not even a record without a workspace id.
  const auto passes = [&](const std::optional<Uuid>& id) { return !filter || (*filter && id == **filter); };
  if (query.workspaces) {
    WorkspaceList result;
    for (auto& record : workspaceRecords())
      if (passes(record.id)) result.workspaces.push_back(std::move(record));
    return encodedReply(result);
  }
  TerminalList result;
  // A query by id answers with exactly one record or a failure, and the workspace, alias and kind
  // filters below are not applied to it.
  if (query.id) {
    auto record = TerminalReference::resolve(*query.id, records);
    if (!record) return std::unexpected(record.error().queryFailure());
    result.terminals.push_back(std::move(*record));
    return encodedReply(result);
  }
  // Translated once before the loop, so that records are compared with the form their kind field
  // uses.
  const auto kind = query.kind ? std::optional(TerminalRecord::kindFilter(*query.kind)) : std::nullopt;
  for (const auto& record : records) {
    // The filters add up: a record must pass each one the query sets. A record without an alias
    // never equals a requested one.
    if (query.alias && record.alias != query.alias) continue;
    if (!passes(record.workspaceId)) continue;
    if (kind && record.kind != *kind) continue;
    result.terminals.push_back(record);
  }
  return encodedReply(result);
}

}  // namespace orvane
