// The automation verbs of preview panes: webOpen opens a preview (or loads
// a new address in an aliased one), webReload, webConsole and webEval act
// on one, and the pane verbs that may name a preview read its text, take
// its snapshot, focus it or set its alias; a pane verb that names a
// terminal is left to the terminals' answers. What opening needs of the
// application (making the pane, a workspace, a place and a width) comes
// through the callbacks its maker sets. Main thread only.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/PanePlacement.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/preview/PreviewPageResult.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;
class TerminalWindow;
class WindowRegistry;

class PreviewAnswers {
 public:
  explicit PreviewAnswers(WindowRegistry& windows) : windows_(windows) {}

  // Brings the application forward, ignoring other applications.
  std::function<void()> activate;
  std::function<std::expected<void, TerminalAlias::Refusal>(std::optional<std::string>, DelegatePane&)>
      setAlias;
  // A new preview pane of a saved one; none without a display.
  std::function<std::shared_ptr<DelegatePane>(const TerminalSession::Preview&, const SessionUUID&,
                                              bool deferred)>
      makePreview;
  // Adds an empty workspace to the window and selects it; false when none
  // could be added.
  std::function<bool(TerminalWindow&)> addWorkspace;
  // The canvas where a pane goes beside (or above or below) an anchor, or
  // why it cannot; `missing` is the failure of an anchor on no canvas.
  std::function<std::expected<std::shared_ptr<TerminalCanvasView>, QueryFailure>(
      PanePlacement::Position, const std::shared_ptr<DelegatePane>& anchor, const QueryFailure& missing)>
      placementCanvas;
  // The width of a new column of `columns` characters at a zoom.
  std::function<double(int columns, double zoom, const TerminalCanvasView*)> newColumnWidth;
  // The width in characters the settings give a new preview column.
  std::function<int64_t()> newPreviewColumns;

  // False, without answering, when the query is no preview query.
  bool perform(const TerminalQuery& query, const std::optional<std::string>& source,
               const QueryCompletion& completion);
  // The reply of cat (tail false) and tail: the page's text, or its last
  // lines without trailing blank ones, made safe and ended by a line feed.
  static std::string textReply(std::string text, bool tail, int64_t lines);
  // webOpen: a new or an aliased preview; fails before anything is made.
  std::expected<void, QueryFailure> open(const TerminalQuery& query, const std::optional<std::string>& source,
                                         std::function<void(PreviewPageResult)> completion);

 private:
  void performVerb(const TerminalQuery& query, const TerminalRecord& record,
                   const std::optional<std::string>& source, const QueryCompletion& completion);

  WindowRegistry& windows_;
};

}  // namespace orvane
