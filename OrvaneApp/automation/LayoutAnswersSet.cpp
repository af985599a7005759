// The layoutSet verb: a layout document matched against the live panes, its
// target workspace chosen, the plan checked and then carried out on the
// canvas in one rearrangement, with zooms, aliases, titles, names and the
// previews' backgrounds. It never opens, closes or moves a pane to another
// workspace; before the rearrangement nothing changes, and a refused one
// takes the zooms back.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "OrvaneApp/automation/EncodedReply.h"
#include "OrvaneApp/automation/LayoutAnswers.h"
#include "OrvaneApp/automation/LayoutResult.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/session/LayoutMatch.h"
#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/window/SessionCapture.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// One pane of an open workspace as matching sees it.
struct LiveEntry {
  SessionUUID id;
  std::optional<std::string> alias;
  // An index into the `pairs` vector of set(), valid as long as that vector is not changed.
  size_t pair;  // its position among the registry's workspaces
  std::shared_ptr<DelegatePane> pane;
};

QueryFailure refusal(int64_t code, std::string message) { return QueryFailure{code, std::move(message)}; }

const char* const kMatchesNothing =
    "The layout matches no open pane by ID or alias: 'orvane layout get' gives a workspace's.";

}  // namespace

// Works in stages: decode and validate, pair the document's panes with live ones, choose the
// target workspace, plan, check aliases, then call apply(). The stages before apply() just read,
// so a refusal from them leaves the workspace as it was.
QueryResult LayoutAnswers::set(const TerminalQuery& query) {
  auto document = LayoutDocument::decode(query.text.value_or(""));
  if (!document) return std::unexpected(refusal(ReplyCode::cannotServe, document.error().message));
  if (auto valid = document->validate(); !valid)
    return std::unexpected(refusal(ReplyCode::cannotServe, valid.error().message));

  const std::vector<WindowWorkspace> pairs = windows_.workspaces();
  std::vector<LiveEntry> live;
  for (size_t p = 0; p < pairs.size(); ++p) {
    if (!pairs[p].workspace.canvas) continue;
    for (const auto& pane : pairs[p].workspace.canvas->paneFaces()) {
      // A pane without a session ID is left out and so cannot be matched by the document.
      if (const auto id = pane ? sessionPaneID(*pane) : std::nullopt)
        live.push_back({*id, pane->alias(), p, pane});
    }
  }
  // The same panes as `live`, in the same order, reduced to the ID and alias that matching looks
  // at. The ID that comes back leads to the full entry again.
  std::vector<LayoutDocument::LivePane> matching;
  for (const LiveEntry& entry : live) matching.push_back({entry.id, entry.alias});
  std::vector<size_t> named;  // the pairs of the document's matched panes, in document order
  for (const auto& column : document->workspace.columns) {
    for (const auto& pane : column.panes) {
      const auto id = LayoutDocument::match(pane.id, pane.alias, matching);
      // A document pane that matches nothing live has no say in which workspace is the target.
      if (!id) continue;
      const auto entry =
          std::find_if(live.begin(), live.end(), [&](const LiveEntry& e) { return e.id == *id; });
      if (entry != live.end()) named.push_back(entry->pair);
    }
  }

  std::optional<size_t> target;
  if (const auto& id = document->workspace.id) {
    const auto uuid = TerminalID::uuid(*id);
    // Text that is not a valid ID leaves `uuid` empty and the loop does not run, so it gets the
    // same refusal as an ID that no workspace has.
    for (size_t p = 0; uuid && p < pairs.size() && !target; ++p) {
      if (pairs[p].workspace.id == *uuid) target = p;
    }
    if (!target) {
      return std::unexpected(
          refusal(ReplyCode::noMatch, "No open workspace has the id " + nlohmann::json(*id).dump() +
                                          ". Leave id out to find the workspace by its panes."));
    }
    // With target 0 and named panes in workspaces {0, 2}, the 2 causes a refusal, since a layout
    // does not move panes between workspaces.
    if (std::any_of(named.begin(), named.end(), [&](size_t p) { return p != *target; })) {
      return std::unexpected(
          refusal(ReplyCode::cannotServe,
                  "The layout names panes in another workspace than its id: move them with the "
                  "sidebar first, or leave id out."));
    }
  } else {
    if (named.empty()) return std::unexpected(refusal(ReplyCode::cannotServe, kMatchesNothing));
    // Without an ID, the first matched pane in document order decides: named {2, 0} makes
    // workspace 2 the target.
    target = named.front();
  }
  const WindowWorkspace& pair = pairs[*target];
  const auto& canvas = pair.workspace.canvas;
  // A target found through its panes has a canvas, because `live` was filled from canvases. One
  // found by ID may lack it, and the code below dereferences it.
  if (!pair.window->hasWorkspaceHost() || !canvas)
    return std::unexpected(refusal(ReplyCode::cannotServe, kMatchesNothing));

  // This is the measure layout get describes columns with, so the document's widths and the
  // current ones are compared in the same unit.
  const auto characters = [this, &canvas](const TerminalSession::Canvas::Column& column) {
    return this->characters(column, *canvas);
  };
  const TerminalSession::Workspace saved = capturedWorkspace(pair.workspace);
  auto plan = LayoutMatch::plan(*document, saved, pair.workspace.displayName, pair.window->windowName(),
                                characters, WorkingDirectoryStore::homeFolder());
  if (!plan) return std::unexpected(refusal(ReplyCode::cannotServe, plan.error().message));

  // Sorted so that the refusal does not depend on the plan's own order: if "web" and "api" are
  // both taken elsewhere, "api" is the one reported.
  std::vector<std::string> assigned;
  for (const auto& [id, alias] : plan->aliases) assigned.push_back(alias);
  std::sort(assigned.begin(), assigned.end());
  for (const std::string& alias : assigned) {
    for (const LiveEntry& entry : live) {
      // An alias held inside the target workspace is no conflict here, since apply() clears the
      // aliases it is about to assign. One held in another workspace would stay in place, so it is
      // refused before anything changes.
      if (entry.alias && TerminalAlias::equal(*entry.alias, alias) && entry.pair != *target) {
        return std::unexpected(refusal(
            ReplyCode::cannotServe, "@" + alias + " is already in use. Aliases are unique across Orvane."));
      }
    }
  }

  LayoutResult result{1, pair.workspace.displayName, plan->changes, false};
  // A check and a plan without changes both end here with `applied` false; a check still lists the
  // changes it would make.
  if (query.check || plan->changes.empty()) return encodedReply(result);
  if (auto applied = apply(*plan, pair); !applied) return std::unexpected(applied.error());
  // `pair` was copied before the change and still has the old name, so the window is asked again
  // in case the plan renamed the workspace.
  for (const auto& workspace : pair.window->workspaces().value_or(std::vector<WorkspaceFacts>{})) {
    if (workspace.id == pair.workspace.id) result.workspace = workspace.displayName;
  }
  result.applied = true;
  return encodedReply(result);
}

// The order matters: zooms first, then widths computed from them, then the one rearrangement,
// which the canvas may refuse. Aliases, titles, backgrounds and names follow once it has accepted.
// Saving and the change event come last, so that they see the finished state.
std::expected<void, QueryFailure> LayoutAnswers::apply(const LayoutMatch::Plan& plan,
                                                       const WindowWorkspace& pair) {
  TerminalCanvasView& canvas = *pair.workspace.canvas;
  // The plan names panes by saved ID, and this map leads back to the live ones. Holding shared
  // pointers keeps the panes alive until the method returns.
  std::map<SessionUUID, std::shared_ptr<DelegatePane>> panes;
  for (const auto& pane : canvas.paneFaces()) {
    if (const auto id = pane ? sessionPaneID(*pane) : std::nullopt) panes.emplace(*id, pane);
  }
  const auto setZoom = [&](const SessionUUID& id, double zoom) {
    const auto found = panes.find(id);
    if (found == panes.end()) return;
    found->second->setZoomFactor(zoom);
    // Terminals need this second call after the factor is set; other panes take the factor alone.
    if (auto* terminal = found->second->asTerminal()) terminal->applyZoomFactor();
  };
  // The column widths below depend on the zooms, so they come first.
  std::map<SessionUUID, double> before;
  for (const auto& [id, zoom] : plan.zooms) {
    const auto found = panes.find(id);
    // The old factor has to be read before the new one is set, or undoing would restore the new
    // one. The 1 recorded for a pane that is gone has no effect, because setZoom ignores unknown
    // IDs.
    before[id] = found != panes.end() ? found->second->zoomFactor() : 1;
    setZoom(id, zoom);
  }
  const auto undoZooms = [&] {
    for (const auto& [id, zoom] : before) setZoom(id, zoom);
  };

  if (!columnCell || !backingScale || !setAlias)
    return std::unexpected(refusal(ReplyCode::unavailable, "Orvane is shutting down."));
  const double scale = backingScale(&canvas);
  std::vector<TerminalCanvasView::ArrangedColumn> columns;
  for (const LayoutMatch::Column& column : plan.columns) {
    // The column's width is counted in cells of its top pane, found by following the first child
    // of each split down to a leaf. For a split of (A over B) and C, that is A.
    const LayoutMatch::Node* top = &column.node;
    while (const auto* split = std::get_if<LayoutMatch::NodeSplit>(&top->value)) top = &*split->first;
    const auto topPane = panes.find(std::get<SessionUUID>(top->value));
    const DelegatePane* topView = topPane != panes.end() ? topPane->second.get() : nullptr;
    // A kept width is used as it stands. Otherwise the character count is turned into a width with
    // the top pane's cell, and zoomFactor() already returns the planned zoom because the zooms
    // were set above.
    const double width =
        column.keep ? *column.keep
                    : PreviewScale::width(column.characters,
                                          columnCell(topView, topView ? topView->zoomFactor() : 1, scale));
    // Held in a std::function with its type written out because the lambda calls itself for both
    // halves of a split. A leaf whose pane is gone gives null, and a split with a null half is
    // null too, so one lost pane voids the whole column instead of leaving a gap.
    std::function<std::shared_ptr<const TerminalCanvasView::ArrangedPane>(const LayoutMatch::Node&)> convert =
        [&](const LayoutMatch::Node& node) -> std::shared_ptr<const TerminalCanvasView::ArrangedPane> {
      if (const auto* split = std::get_if<LayoutMatch::NodeSplit>(&node.value)) {
        auto first = convert(*split->first);
        auto second = convert(*split->second);
        if (!first || !second) return nullptr;
        return std::make_shared<const TerminalCanvasView::ArrangedPane>(
            TerminalCanvasView::ArrangedPane{nullptr, split->ratio, std::move(first), std::move(second)});
      }
      const auto found = panes.find(std::get<SessionUUID>(node.value));
      if (found == panes.end()) return nullptr;
      return std::make_shared<const TerminalCanvasView::ArrangedPane>(
          TerminalCanvasView::ArrangedPane{found->second});
    };
    auto tree = convert(column.node);
    if (!tree)
      return std::unexpected(refusal(ReplyCode::noMatch, "A pane closed while the layout was applied."));
    columns.push_back({width, std::move(tree), column.pinned});
  }
  if (!canvas.rearrange(columns)) {
    // The zooms were already changed to compute the widths, so a refused rearrangement has to
    // restore them.
    undoZooms();
    return std::unexpected(refusal(
        ReplyCode::cannotServe, "The workspace changed while the layout was applied; nothing was changed."));
  }

  // Cleared first, so that aliases can move between panes of the workspace.
  for (const auto& [id, alias] : plan.aliases) {
    // To swap x on pane A with y on pane B, both are emptied here, so giving y to A in the next
    // loop finds no other holder.
    if (const auto found = panes.find(id); found != panes.end()) found->second->setAlias(std::nullopt);
  }
  for (const auto& [id, alias] : plan.aliases) {
    const auto found = panes.find(id);
    if (found == panes.end()) continue;
    if (auto set = setAlias(alias, *found->second); !set) {
      return std::unexpected(refusal(ReplyCode::cannotServe,
                                     TerminalAlias::errorDescription(set.error().first, set.error().second)));
    }
  }
  // Titles apply to terminals; an entry for a vanished pane or another kind of pane is passed
  // over.
  for (const auto& [id, title] : plan.titles) {
    const auto found = panes.find(id);
    if (auto* terminal = found != panes.end() ? found->second->asTerminal() : nullptr)
      terminal->setCustomTitle(title);
  }
  for (const auto& [id, background] : plan.backgrounds) {
    const auto found = panes.find(id);
    // The cast gives null for a pane that is not a preview, which skips the entry.
    if (PreviewView* preview =
            found != panes.end() ? dynamic_cast<PreviewView*>(found->second.get()) : nullptr)
      preview->setBackground(background == LayoutDocument::Background::orvane ? PreviewBackground::orvane
                                                                              : PreviewBackground::system);
  }
  // An unset name in the plan leaves the current one alone.
  if (plan.name) pair.window->setWorkspaceTitle(pair.workspace.id, *plan.name);
  if (plan.windowName && setWindowName) setWindowName(*plan.windowName, *pair.window);
  pair.window->updateTerminalOcclusion();
  if (scheduleSessionSave) scheduleSessionSave();
  // The list is fetched after the renaming, so the recorded workspace is the current one rather
  // than the copy in `pair`. Its ID is text here and has to be converted before comparing.
  for (const auto& workspace : pair.window->workspaceList()) {
    if (workspace && TerminalID::uuid(workspace->id) == pair.workspace.id && recordLayoutChanged)
      recordLayoutChanged(*workspace);
  }
  return {};
}

}  // namespace orvane
