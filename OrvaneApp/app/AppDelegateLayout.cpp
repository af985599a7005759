// Layout queries: a live workspace described as a layout document, every
// workspace's documents, and the schema. Reading limits of the current
// query blank the pane texts a caller may not read.
#include <map>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/session/LayoutDocument.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

using Verb = TerminalQuery::Verb;

// A pane that is neither a terminal nor a preview has no saved identifier to give.
std::optional<SessionUUID> savedID(const TerminalSession::Pane& pane) {
  if (const auto* terminal = pane.terminal()) return terminal->id;
  if (const auto* preview = pane.preview()) return preview->id;
  return std::nullopt;
}

}  // namespace

// Turns a column's width into characters, using the cell of its first pane: the padding comes off,
// and the rest is divided by the cell width. With a width of 810, a padding of 10 and cells 8
// wide, that is 100. A column without panes gives 0.
double AppDelegate::characters(const TerminalSession::Canvas::Column& column,
                               const TerminalCanvasView& canvas) const {
  const auto flat = LayoutDocument::flatten(column.layout);
  if (flat.empty()) return 0;
  const auto& first = flat.front().first;
  std::optional<double> zoom;
  if (const auto* terminal = first.terminal()) zoom = terminal->zoom;
  if (const auto* preview = first.preview()) zoom = preview->zoom;
  std::shared_ptr<DelegatePane> top;
  // The saved pane is matched to its live counterpart by identifier. If none is found, top stays
  // null and the cell is worked out without it.
  if (const auto id = savedID(first)) {
    for (const auto& pane : canvas.paneFaces()) {
      const auto facts = pane ? pane->facts() : std::nullopt;
      if (facts && sessionUUID(facts->id) == *id) {
        top = pane;
        break;
      }
    }
  }
  const CellMetrics cell = columnCell(top.get(), PaneZoom::normalized(zoom), backingScale(&canvas));
  // A cell without width gives 0 rather than a division by zero.
  return cell.width > 0 ? (column.width - cell.padding) / cell.width : 0;
}

LayoutDocument AppDelegate::scoped(LayoutDocument document,
                                   const std::vector<std::shared_ptr<DelegatePane>>& panes) const {
  // No readable set means that the query has no reading limits, so the document passes unchanged.
  if (!registry_.readable()) return document;
  // The document names panes by identifier text, while the limits are kept as keys; this map leads
  // from one to the other.
  std::map<std::string, Uuid> keys;
  for (const auto& pane : panes) {
    if (const auto facts = pane ? pane->facts() : std::nullopt)
      keys[TerminalID::string(facts->id)] = facts->key;
  }
  for (auto& column : document.workspace.columns) {
    for (auto& pane : column.panes) {
      if (!pane.id) continue;
      const auto key = keys.find(*pane.id);
      if (key == keys.end() || registry_.readable()->contains(key->second)) continue;
      // The pane itself stays in its column with its identifier, so the shape of the layout is
      // still told.
      pane.title.reset();
      pane.directory.reset();
      pane.url.reset();
    }
  }
  return document;
}

// Captures the workspace, describes it, and applies the reading limits last. Each branch of
// layoutGet builds its documents here, so the limits cover them all.
LayoutDocument AppDelegate::layoutDocument(const WorkspacePair& pair) const {
  const auto& canvas = pair.workspace.canvas;
  // The local name hides the method of the same name, hence the explicit this inside. Without a
  // canvas the columns measure 0 characters.
  auto characters = [this, canvas](const TerminalSession::Canvas::Column& column) {
    return canvas ? this->characters(column, *canvas) : 0.0;
  };
  LayoutDocument document = LayoutDocument::of(capturedWorkspace(pair.workspace), pair.workspace.title,
                                               pair.window->windowName(), characters);
  return scoped(std::move(document), canvas ? canvas->paneFaces() : std::vector<std::shared_ptr<DelegatePane>>{});
}

// Tries the reference first, then the pane the query came from, then the selected workspace of the
// active window.
std::expected<AppDelegate::WorkspacePair, QueryFailure> AppDelegate::describedWorkspace(
    const std::optional<std::string>& reference, std::optional<Uuid> origin) const {
  const auto pairs = registry_.workspaces();
  // Finds the workspace by looking through the panes of each canvas; one without a canvas is
  // passed over.
  auto holding = [&](const Uuid& id) -> std::optional<WorkspacePair> {
    for (const auto& pair : pairs) {
      if (!pair.workspace.canvas) continue;
      for (const auto& pane : pair.workspace.canvas->paneFaces()) {
        const auto facts = pane ? pane->facts() : std::nullopt;
        if (facts && facts->id == id) return pair;
      }
    }
    return std::nullopt;
  };
  // A reference that was given has to lead somewhere: if it fails to resolve, or no workspace
  // holds its pane, the answer is a failure, not a fallback to another workspace.
  if (reference) {
    auto record = TerminalReference::resolve(*reference, registry_.records());
    if (!record) return std::unexpected(record.error().queryFailure());
    if (auto pair = holding(record->id)) return *pair;
    return std::unexpected(TerminalReference::Failure{
        TerminalReference::Failure::Case::notFound,
        TerminalID::string(record->id),
        {}}.queryFailure());
  }
  // An origin is only a hint. If no workspace holds it, the selected one is used.
  if (origin) {
    if (auto pair = holding(*origin)) return *pair;
  }
  if (const auto window = registry_.activeTerminalWindow()) {
    if (const auto workspaces = window->workspaces()) {
      for (const auto& workspace : *workspaces) {
        if (workspace.selected) return WorkspacePair{window, workspace};
      }
    }
  }
  return std::unexpected(QueryFailure{ReplyCode::noMatch, "No workspace is open."});
}

QueryResult AppDelegate::layoutGet(const TerminalQuery& query, std::optional<Uuid> origin) const {
  // The first that applies wins: all, then a named workspace, then a pane or the origin. With no
  // workspace open, all still answers, with an empty list.
  if (query.all) {
    LayoutDocumentList list;
    for (const auto& pair : registry_.workspaces()) list.documents.push_back(layoutDocument(pair));
    return list.encodeSorted();
  }
  if (query.workspace) {
    auto match = WorkspaceReference::resolve(*query.workspace, registry_);
    if (!match) return std::unexpected(match.error());
    return layoutDocument({match->window, match->workspace}).encodeSorted();
  }
  auto pair = describedWorkspace(query.id, origin);
  if (!pair) return std::unexpected(pair.error());
  return layoutDocument(*pair).encodeSorted();
}

// Each case calls the completion once, before this returns. A verb that does not belong here gets
// a failure, so the caller is not left waiting.
void AppDelegate::performLayoutQuery(const TerminalQuery& query, std::optional<Uuid> origin,
                                     QueryCompletion completion) {
  switch (query.verb) {
    case Verb::layoutGet:
      completion(layoutGet(query, origin));
      return;
    case Verb::layoutSchema:
      completion(std::string(LayoutDocument::schema));
      return;
    case Verb::layoutSet:
      completion(setLayout(query));
      return;
    default:
      completion(std::unexpected(QueryFailure{ReplyCode::cannotServe, "Unknown layout query."}));
      return;
  }
}

}  // namespace orvane
