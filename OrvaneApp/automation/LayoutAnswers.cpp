// Describing live workspaces as layout documents, and the schema.
#include "OrvaneApp/automation/LayoutAnswers.h"

#include <map>

#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/LayoutDocument.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

using Verb = TerminalQuery::Verb;

// A pane is saved either as a terminal or as a preview, and the ID comes from whichever it is; any
// other content gives no ID.
std::optional<SessionUUID> savedID(const TerminalSession::Pane& pane) {
  if (const auto* terminal = pane.terminal()) return terminal->id;
  if (const auto* preview = pane.preview()) return preview->id;
  return std::nullopt;
}

}  // namespace

// Turns a width in points into a count of characters by taking off the cell's padding and dividing
// by the cell's width. A column 816 wide with padding 16 and cells 8 wide gives (816 - 16) / 8 =
// 100. The result is 0 for a column without panes, for unset callbacks and for a cell width that
// is not positive.
double LayoutAnswers::characters(const TerminalSession::Canvas::Column& column,
                                 const TerminalCanvasView& canvas) const {
  const auto flat = LayoutDocument::flatten(column.layout);
  if (flat.empty()) return 0;
  const auto& first = flat.front().first;
  std::optional<double> zoom;
  if (const auto* terminal = first.terminal()) zoom = terminal->zoom;
  if (const auto* preview = first.preview()) zoom = preview->zoom;
  // Stays null when no live pane has the saved ID; columnCell is then called with a null pane and
  // the saved zoom.
  std::shared_ptr<DelegatePane> top;
  if (const auto id = savedID(first)) {
    for (const auto& pane : canvas.paneFaces()) {
      const auto facts = pane ? pane->facts() : std::nullopt;
      if (facts && sessionUUID(facts->id) == *id) {
        top = pane;
        break;
      }
    }
  }
  // Calling an empty std::function throws, so both callbacks are tested before use.
  if (!columnCell || !backingScale) return 0;
  const CellMetrics cell = columnCell(top.get(), PaneZoom::normalized(zoom), backingScale(&canvas));
  return cell.width > 0 ? (column.width - cell.padding) / cell.width : 0;
}

LayoutDocument LayoutAnswers::scoped(LayoutDocument document,
                                     const std::vector<std::shared_ptr<DelegatePane>>& panes) const {
  const auto& readable = windows_.readable();
  if (!readable) return document;
  // The document names panes by ID text while the readable set holds keys, so this map leads from
  // one to the other.
  std::map<std::string, Uuid> keys;
  for (const auto& pane : panes) {
    if (const auto facts = pane ? pane->facts() : std::nullopt)
      keys[TerminalID::string(facts->id)] = facts->key;
  }
  for (auto& column : document.workspace.columns) {
    for (auto& pane : column.panes) {
      if (!pane.id) continue;
      const auto key = keys.find(*pane.id);
      if (key == keys.end() || readable->contains(key->second)) continue;
      // The pane itself stays in the document with its ID and its place in the column; just these
      // three texts are blanked.
      pane.title.reset();
      pane.directory.reset();
      pane.url.reset();
    }
  }
  return document;
}

LayoutDocument LayoutAnswers::layoutDocument(const WindowWorkspace& pair) const {
  const auto& canvas = pair.workspace.canvas;
  // A workspace without a canvas has no cells to measure, so its columns get a width of 0
  // characters.
  auto characters = [this, canvas](const TerminalSession::Canvas::Column& column) {
    return canvas ? this->characters(column, *canvas) : 0.0;
  };
  const TerminalSession::Workspace saved = capturedWorkspace(pair.workspace);
  LayoutDocument document =
      LayoutDocument::of(saved, pair.workspace.title, pair.window->windowName(), characters);
  return scoped(std::move(document),
                canvas ? canvas->paneFaces() : std::vector<std::shared_ptr<DelegatePane>>{});
}

std::expected<WindowWorkspace, QueryFailure> LayoutAnswers::describedWorkspace(
    const std::optional<std::string>& reference, std::optional<Uuid> origin) const {
  const auto pairs = windows_.workspaces();
  // Finds the workspace whose canvas shows the pane with this ID, going through them in registry
  // order and skipping those without a canvas.
  auto holding = [&](const Uuid& id) -> std::optional<WindowWorkspace> {
    for (const auto& pair : pairs) {
      if (!pair.workspace.canvas) continue;
      for (const auto& pane : pair.workspace.canvas->paneFaces()) {
        const auto facts = pane ? pane->facts() : std::nullopt;
        if (facts && facts->id == id) return pair;
      }
    }
    return std::nullopt;
  };
  if (reference) {
    auto record = TerminalReference::resolve(*reference, windows_.records());
    if (!record) return std::unexpected(record.error().queryFailure());
    // An explicit reference does not fall back: if the pane resolves but no canvas holds it, the
    // answer is notFound, not the caller's own or the active workspace.
    if (auto pair = holding(record->id)) return *pair;
    return std::unexpected(TerminalReference::Failure{
        TerminalReference::Failure::Case::notFound,
        TerminalID::string(record->id),
        {}}.queryFailure());
  }
  // An origin found in no workspace is not an error; the search goes on to the active window.
  if (origin) {
    if (auto pair = holding(*origin)) return *pair;
  }
  if (const auto window = windows_.activeTerminalWindow()) {
    if (const auto workspaces = window->workspaces()) {
      for (const auto& workspace : *workspaces) {
        if (workspace.selected) return WindowWorkspace{window, workspace};
      }
    }
  }
  return std::unexpected(QueryFailure{ReplyCode::noMatch, "No workspace is open."});
}

// The selectors have an order of precedence: `all` wins over `workspace`, which wins over a pane
// reference, and the losing ones are ignored without an error.
QueryResult LayoutAnswers::get(const TerminalQuery& query, std::optional<Uuid> origin) const {
  if (query.all) {
    LayoutDocumentList list;
    for (const auto& pair : windows_.workspaces()) list.documents.push_back(layoutDocument(pair));
    return list.encodeSorted();
  }
  if (query.workspace) {
    auto match = WorkspaceReference::resolve(*query.workspace, windows_);
    if (!match) return std::unexpected(match.error());
    return layoutDocument({match->window, match->workspace}).encodeSorted();
  }
  auto pair = describedWorkspace(query.id, origin);
  if (!pair) return std::unexpected(pair.error());
  return layoutDocument(*pair).encodeSorted();
}

// Each branch calls the completion exactly once, before this method returns.
void LayoutAnswers::perform(const TerminalQuery& query, std::optional<Uuid> origin,
                            QueryCompletion completion) {
  switch (query.verb) {
    case Verb::layoutGet:
      completion(get(query, origin));
      return;
    case Verb::layoutSchema:
      completion(std::string(LayoutDocument::schema));
      return;
    case Verb::layoutSet:
      completion(set(query));
      return;
    default:
      completion(std::unexpected(QueryFailure{ReplyCode::cannotServe, "Unknown layout query."}));
      return;
  }
}

}  // namespace orvane
