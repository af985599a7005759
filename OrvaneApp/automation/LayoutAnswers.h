// The layout verbs: a live workspace described as a layout document (or
// every workspace's), the schema, and layoutSet, which matches a document
// against the live panes and rearranges its workspace in one step. Reading
// limits of the current query blank the texts of panes a caller may not
// read. What describing and arranging need of the application (the saved
// form of a workspace, cell widths, aliases, names, saving and events)
// comes through the callbacks its maker sets. Main thread only.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/session/LayoutDocument.h"
#include "OrvaneApp/session/LayoutMatch.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;
struct DelegateWorkspace;

class LayoutAnswers {
 public:
  explicit LayoutAnswers(WindowRegistry& windows) : windows_(windows) {}

  // The cell of a column whose top pane is `top`, at a zoom and scale, and
  // the backing scale of a canvas's window.
  std::function<CellMetrics(const DelegatePane* top, double zoom, double scale)> columnCell;
  std::function<double(const TerminalCanvasView*)> backingScale;
  std::function<std::expected<void, TerminalAlias::Refusal>(std::optional<std::string>, DelegatePane&)>
      setAlias;
  std::function<void(const std::optional<std::string>& name, TerminalWindow&)> setWindowName;
  std::function<void()> scheduleSessionSave;
  // A layout was set on the workspace, by the query being answered.
  std::function<void(const DelegateWorkspace&)> recordLayoutChanged;

  // layoutGet, layoutSchema and layoutSet; `origin` is the caller's pane.
  void perform(const TerminalQuery& query, std::optional<Uuid> origin, QueryCompletion completion);
  QueryResult get(const TerminalQuery& query, std::optional<Uuid> origin) const;
  // Applies the query's layout document to the workspace it names (its
  // panes rearranged, resized, renamed); the plan alone with `check`.
  QueryResult set(const TerminalQuery& query);

  // The workspace a layout get without `workspace` or `all` describes: the
  // one holding the referenced pane, else the origin's, else the active
  // window's selected one.
  std::expected<WindowWorkspace, QueryFailure> describedWorkspace(const std::optional<std::string>& reference,
                                                                  std::optional<Uuid> origin) const;
  LayoutDocument layoutDocument(const WindowWorkspace& pair) const;
  // The document without the texts of panes the current query may not read.
  LayoutDocument scoped(LayoutDocument document,
                        const std::vector<std::shared_ptr<DelegatePane>>& panes) const;
  // A saved column's width in characters of its top pane.
  double characters(const TerminalSession::Canvas::Column& column, const TerminalCanvasView& canvas) const;

 private:
  std::expected<void, QueryFailure> apply(const LayoutMatch::Plan& plan, const WindowWorkspace& pair);

  WindowRegistry& windows_;
};

}  // namespace orvane
