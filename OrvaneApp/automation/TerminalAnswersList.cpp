// The list verb: the application's panes and workspaces as flat lists of
// records built afresh from the live windows, filtered by the query.
#include <algorithm>

#include "OrvaneApp/automation/EncodedReply.h"
#include "OrvaneApp/automation/TerminalAnswers.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

// The window number and the workspace index both count from 1 and are positions, not stable ids,
// so they can change whenever windows or workspaces do.
std::vector<WorkspaceRecord> TerminalAnswers::workspaceRecords() const {
  std::vector<WorkspaceRecord> records;
  int64_t number = 0;
  for (const auto& window : windows_.windows()) {
    ++number;
    const auto workspaces = window->workspaces();
    // The number has already gone up, so a window without workspaces still uses its place: if
    // window 1 is skipped, the next one is still 2.
    if (!workspaces) continue;
    int64_t index = 0;
    for (const auto& workspace : *workspaces) {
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
      // The window is asked only about its selected workspace. The canvas's own focused pane fills
      // in otherwise, so a workspace in the background still reports one.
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

QueryResult TerminalAnswers::list(const TerminalQuery& query,
                                  const std::vector<TerminalRecord>& records) const {
  // None: no filter; an empty text: the reference named no workspace.
  std::optional<std::optional<Uuid>> filter;
  if (query.workspace) {
    const auto match = WorkspaceReference::find(*query.workspace, windows_);
    if (!match) return std::unexpected(match.error());
    // When find succeeds without a match, the outer optional is set and the inner one is empty.
    // The reply is then an empty list, not an error.
    filter = *match ? std::optional<Uuid>((*match)->workspace.id) : std::nullopt;
  }
  const auto passes = [&](const std::optional<Uuid>& id) { return !filter || (*filter && id == **filter); };
  if (query.workspaces) {
    WorkspaceList result;
    for (auto& record : workspaceRecords())
      if (passes(record.id)) result.workspaces.push_back(std::move(record));
    return encodedReply(result);
  }
  TerminalList result;
  // A named terminal is returned before the alias, kind and workspace filters are applied, though
  // a failed workspace reference has already ended the call.
  if (query.id) {
    auto record = TerminalReference::resolve(*query.id, records);
    if (!record) return std::unexpected(record.error().queryFailure());
    result.terminals.push_back(std::move(*record));
    return encodedReply(result);
  }
  // The query's word is translated once before the loop, since it can differ from the record's:
  // "web" selects records of kind "preview".
  const auto kind = query.kind ? std::optional(TerminalRecord::kindFilter(*query.kind)) : std::nullopt;
  for (const auto& record : records) {
    if (query.alias && record.alias != query.alias) continue;
    if (!passes(record.workspaceId)) continue;
    if (kind && record.kind != *kind) continue;
    result.terminals.push_back(record);
  }
  return encodedReply(result);
}

}  // namespace orvane
