// The reads answer once the page has started or loaded.
#include "OrvaneApp/automation/PreviewAnswers.h"

#include <algorithm>
#include <utility>

#include "OrvaneApp/automation/TerminalAnswers.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/TerminalSnapshot.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/session/WebTarget.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

using Verb = TerminalQuery::Verb;
using Position = PanePlacement::Position;

// Counted in bytes on the text before it is cleaned and given its closing line feed, so a plain
// text cut here makes a reply one byte longer.
constexpr size_t kTextReplyLimit = 4194304;
constexpr std::string_view kNoWindow = "Open a terminal window first: a preview goes beside terminals.";

bool isWebVerb(Verb verb) {
  return verb == Verb::webReload || verb == Verb::webConsole || verb == Verb::webEval;
}

// The verbs whose id may name either a terminal or a preview. A verb missing here is turned down
// by perform() before its id is looked up, even when it names a preview. One listed here without a
// case of its own in performVerb() is refused there as needing a terminal.
bool isPaneVerb(Verb verb) {
  switch (verb) {
    case Verb::cat:
    case Verb::tail:
    case Verb::screenshot:
    case Verb::focus:
    case Verb::alias:
    case Verb::insert:
    case Verb::context:
    case Verb::upload:
    case Verb::download:
    case Verb::forward:
    case Verb::sshSession:
      return true;
    default:
      return false;
  }
}

// Borrows the resolver's own failure, so a pane that vanished after its record was found is
// reported like a reference that never matched.
QueryFailure notFound(const Uuid& id) {
  TerminalReference::Failure failure;
  failure.kind = TerminalReference::Failure::Case::notFound;
  failure.text = TerminalID::string(id);
  return failure.queryFailure();
}

std::string paneName(const TerminalRecord& record) {
  return record.alias ? "@" + *record.alias : TerminalAnswers::displayPrefix(record.id);
}

// A script failure lies in what the caller sent, so it is malformed; the other kinds mean the page
// could not answer.
QueryFailure failureOf(const PreviewView::Failure& failure) {
  return {failure.kind == PreviewView::Failure::Kind::script ? ReplyCode::malformed : ReplyCode::unavailable,
          failure.description()};
}

QueryFailure closedFailure() { return {ReplyCode::unavailable, std::string(PreviewView::kClosedMessage)}; }

template <class Record>
QueryResult jsonReply(const Record& record) {
  return QueryCodec::json(record.toJSON());
}

// A null pane and a pane of another kind both give nullptr, so callers need only one check.
PreviewView* previewOf(const std::shared_ptr<DelegatePane>& pane) {
  return dynamic_cast<PreviewView*>(pane.get());
}

// The view must already be owned by a shared_ptr, or shared_from_this throws. The result is weak
// so that a waiting callback does not keep the pane alive.
std::weak_ptr<PreviewView> weakPreview(PreviewView& view) {
  return std::static_pointer_cast<PreviewView>(view.shared_from_this());
}

// Runs `work` on the preview once it has started; a preview gone by then
// answers the completion itself.
void afterStart(PreviewView& view, const QueryCompletion& completion,
                std::function<void(PreviewView&)> work) {
  // The callback holds its own copies of the completion and the work, since it may run after the
  // caller has returned. A view can be closed while something still owns it, so a successful lock
  // is not enough. Either the refusal or the work runs, not both, which keeps it to one answer.
  view.whenStarted([weak = weakPreview(view), completion, work = std::move(work)] {
    auto self = weak.lock();
    if (!self || self->isClosed()) return completion(std::unexpected(closedFailure()));
    work(*self);
  });
}

}  // namespace

// For a tail of 1 line, "a\nb\n\n" splits into "a", "b", "" and "". The two blank pieces at the
// end are dropped, "b" is kept and the reply is "b\n". Blank lines between lines with text are
// kept and counted.
std::string PreviewAnswers::textReply(std::string text, bool tail, int64_t lines) {
  if (tail) {
    // These views point into `text`, so it must stay unchanged until `joined` is complete; only
    // then is it replaced.
    std::vector<std::string_view> all;
    std::string_view rest = text;
    for (size_t at = rest.find('\n'); at != std::string_view::npos; at = rest.find('\n')) {
      all.push_back(rest.substr(0, at));
      rest.remove_prefix(at + 1);
    }
    // What follows the last line feed. It is empty when the text ends in one, and is then dropped
    // as blank.
    all.push_back(rest);
    const auto blank = [](std::string_view line) {
      // Taking the character as unsigned char matters: isspace is undefined for negative values,
      // which bytes of non-ASCII text can be.
      return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    };
    while (!all.empty() && blank(all.back())) all.pop_back();
    // A negative count becomes 0 and a count above the number of lines keeps them all. With 4
    // lines and 3 asked for, the loop starts at index 1.
    const size_t keep = std::min(all.size(), static_cast<size_t>(std::max<int64_t>(lines, 0)));
    std::string joined;
    for (size_t i = all.size() - keep; i < all.size(); ++i) {
      if (i != all.size() - keep) joined += '\n';
      joined += all[i];
    }
    text = std::move(joined);
  }
  // Cut before the cleanup, so that safe() handles no more than the limit.
  if (text.size() > kTextReplyLimit) text.resize(kTextReplyLimit);
  std::string reply = TerminalSnapshot::safe(text, false);
  // The empty check has to come first, as back() on an empty string is undefined. A text that
  // already ends in a line feed gets no second one.
  if (reply.empty() || reply.back() != '\n') reply += '\n';
  return reply;
}

// True means that the query is taken and its completion has been called or will be. False means
// that the completion was left alone and another handler has to answer. The verb is tested before
// validate(), so a faulty query with a foreign verb is not answered here, while a faulty pane verb
// is, whatever kind of pane it names.
bool PreviewAnswers::perform(const TerminalQuery& query, const std::optional<std::string>& source,
                             const QueryCompletion& completion) {
  if (query.verb != Verb::webOpen && !isWebVerb(query.verb) && !isPaneVerb(query.verb)) return false;
  if (auto valid = query.validate(); !valid) {
    completion(std::unexpected(valid.error()));
    return true;
  }
  if (query.verb == Verb::webOpen) {
    auto opened =
        open(query, source, [completion](PreviewPageResult result) { completion(jsonReply(result)); });
    // open() returns its failures and uses the callback only when it succeeds, so the completion
    // is called on one path or the other.
    if (!opened) completion(std::unexpected(opened.error()));
    return true;
  }
  const auto records = windows_.records();
  auto record = TerminalReference::resolve(query.id.value_or(""), records);
  if (!record) {
    completion(std::unexpected(record.error().queryFailure()));
    return true;
  }
  if (record->kind == TerminalRecord::previewKind) {
    performVerb(query, *record, source, completion);
    return true;
  }
  // Reached only for a terminal. A pane verb passes on with its completion unused; a web verb can
  // have no other taker, so it is refused here.
  if (!isWebVerb(query.verb)) return false;
  completion(std::unexpected(QueryFailure{
      ReplyCode::cannotServe, paneName(*record) + " is a terminal; this command needs a preview."}));
  return true;
}

// Works in two steps. The first switch serves what any pane can do and refuses the verbs meant for
// terminals; the second needs the actual preview view. The pane is looked up again by id because
// the record is only a description of it.
void PreviewAnswers::performVerb(const TerminalQuery& query, const TerminalRecord& record,
                                 const std::optional<std::string>& source,
                                 const QueryCompletion& completion) {
  std::shared_ptr<DelegatePane> pane = windows_.preview(record.id);
  if (!pane) return completion(std::unexpected(notFound(record.id)));
  switch (query.verb) {
    case Verb::focus: {
      if (auto window = windows_.terminalWindow(paneWindow(*pane).get())) window->makeKeyAndOrderFront();
      if (auto canvas = pane->canvasView()) canvas->select(*pane);
      const auto records = windows_.records();
      // True when the query came from one of the application's own panes; then the application is
      // not brought forward. A source that is no valid id equals no record and counts as outside.
      const bool inside = source && std::any_of(records.begin(), records.end(), [&](const TerminalRecord& r) {
                            return Uuid::parse(*source) == r.id;
                          });
      if (!inside && activate) activate();
      return completion(std::string());
    }
    case Verb::alias: {
      if (!setAlias) return completion(std::unexpected(closedFailure()));
      auto set = setAlias(query.alias, *pane);
      if (set) return completion(std::string());
      // The refusal carries the alias it is about. Only a name already in use is cannotServe;
      // other refusals mean a badly formed alias and are answered with the rule.
      const auto& [error, alias] = set.error();
      if (error == TerminalAlias::Error::inUse)
        return completion(std::unexpected(
            QueryFailure{ReplyCode::cannotServe, "@" + alias + " is already in use. Aliases are unique."}));
      return completion(
          std::unexpected(QueryFailure{ReplyCode::malformed, std::string(TerminalAlias::rule)}));
    }
    case Verb::cat:
    case Verb::tail:
    case Verb::screenshot:
    case Verb::webReload:
    case Verb::webConsole:
    case Verb::webEval:
      break;
    default:
      return completion(std::unexpected(QueryFailure{
          ReplyCode::cannotServe, paneName(record) + " is a preview; this command needs a terminal."}));
  }
  PreviewView* view = previewOf(pane);
  if (view == nullptr) return completion(std::unexpected(notFound(record.id)));
  switch (query.verb) {
    case Verb::cat:
    case Verb::tail: {
      const bool tail = query.verb == Verb::tail;
      // The screen flag counts for cat only; a tail passes false whatever the query says.
      const bool screen = !tail && query.screen;
      // Copied out because the query is only borrowed for this call, while the page may answer
      // later. The other cases below copy their values for the same reason.
      const int64_t lines = query.lines;
      return afterStart(*view, completion, [completion, tail, screen, lines](PreviewView& started) {
        started.readText(screen,
                         [completion, tail, lines](std::expected<std::string, PreviewView::Failure> text) {
                           if (!text) return completion(std::unexpected(failureOf(text.error())));
                           completion(textReply(std::move(*text), tail, lines));
                         });
      });
    }
    case Verb::screenshot: {
      const bool full = query.full;
      const int64_t scale = query.scale;
      return afterStart(*view, completion, [completion, full, scale](PreviewView& started) {
        // Taken while the view is at hand; the later callbacks carry the string and do not need
        // the view.
        const std::string id = TerminalID::string(started.previewID());
        started.snapshot(
            full, scale, [completion, id](std::expected<PreviewView::Snapshot, PreviewView::Failure> shot) {
              if (!shot) return completion(std::unexpected(failureOf(shot.error())));
              shot->bitmap.encodeScreenshot(
                  id, shot->truncated, [completion](std::optional<std::string> json, std::string error) {
                    if (!json)
                      return completion(
                          std::unexpected(QueryFailure{ReplyCode::unavailable, std::move(error)}));
                    completion(std::move(*json));
                  });
            });
      });
    }
    // Goes straight to the view without afterStart(), and answers with the result that the reload
    // reports.
    case Verb::webReload:
      return view->reload([completion](const PreviewPageResult& result) { completion(jsonReply(result)); });
    case Verb::webConsole:
      return afterStart(*view, completion,
                        [completion](PreviewView& started) { completion(jsonReply(started.consoleList())); });
    case Verb::webEval: {
      const std::string text = query.text.value_or("");
      return afterStart(*view, completion, [completion, text](PreviewView& started) {
        started.evaluate(text, [completion](std::expected<std::string, PreviewView::Failure> value) {
          if (!value) return completion(std::unexpected(failureOf(value.error())));
          completion(std::move(*value));
        });
      });
    }
    default:
      return;  // the verbs above
  }
}

// Goes in stages: check the address, reuse an aliased preview, choose a canvas with a column or an
// anchor, pick the zoom, make the pane, insert it and wait for its page. A returned failure means
// that the completion will not be called.
std::expected<void, QueryFailure> PreviewAnswers::open(const TerminalQuery& query,
                                                       const std::optional<std::string>& source,
                                                       std::function<void(PreviewPageResult)> completion) {
  const auto url = WebTarget::allowed(query.url.value_or(""));
  if (!url)
    return std::unexpected(QueryFailure{ReplyCode::malformed, "Open needs an http, https or file URL."});
  const std::string address = url->absoluteString();
  if (query.alias) {
    // An alias that already names a preview loads the address there, and any placement or
    // workspace in the query is ignored. Its background changes only if the query names a known
    // one.
    if (PreviewView* existing = previewOf(windows_.aliasedPreview(*query.alias))) {
      if (const auto background = query.background ? previewBackgroundNamed(*query.background) : std::nullopt)
        existing->setBackground(*background);
      existing->load(address, [completion](const PreviewPageResult& result) {
        // The result arrives const, so a copy takes the flag that tells a reused preview from a
        // new one.
        PreviewPageResult answered = result;
        answered.created = false;
        completion(std::move(answered));
      });
      return {};
    }
    if (windows_.aliasedTerminal(*query.alias))
      return std::unexpected(
          QueryFailure{ReplyCode::cannotServe, "@" + *query.alias + " is a terminal. Aliases are unique."});
  }
  const auto sourceID = source ? Uuid::parse(*source) : std::nullopt;
  // Null when there is no source, when it is no valid id, or when no terminal has that id. The
  // choices below then fall back to the active window.
  std::shared_ptr<TerminalView> caller = sourceID ? windows_.terminal(*sourceID) : nullptr;
  const QueryFailure noWindow{ReplyCode::cannotServe, std::string(kNoWindow)};

  // Where the preview goes: a canvas, and a column index or a stack beside
  // the anchor.
  std::shared_ptr<TerminalCanvasView> canvas;
  std::optional<int> column;
  std::shared_ptr<DelegatePane> anchor;
  std::optional<PanePlacement> placement = query.placement();
  // An explicit placement outranks a workspace. With neither, the preview goes beside the caller,
  // or after the focused column of the active window.
  if (!placement && query.workspace) {
    // There are three outcomes: an error for the reference, a match, or success without a match.
    // The last one makes a new workspace with that name.
    auto match = WorkspaceReference::find(*query.workspace, windows_);
    if (!match) return std::unexpected(match.error());
    if (*match) {
      canvas = (*match)->workspace.canvas;
      if (canvas) column = canvas->indexAfterFocusedColumn();
    } else {
      auto window = caller ? windows_.terminalWindow(paneWindow(*caller).get()) : nullptr;
      if (!window) window = windows_.activeTerminalWindow();
      if (!window || !window->hasWorkspaceHost()) return std::unexpected(noWindow);
      // Adding a workspace selects it, so the current selection is noted first and restored at the
      // end of this branch.
      int64_t selected = 0;
      if (const auto spaces = window->workspaces()) {
        for (size_t i = 0; i < spaces->size(); ++i)
          if ((*spaces)[i].selected) selected = static_cast<int64_t>(i);
      }
      if (!addWorkspace || !addWorkspace(*window)) return std::unexpected(noWindow);
      window->setSelectedTitle(query.workspace);
      if (const auto spaces = window->workspaces()) {
        // The new workspace is the selected one at this point, which is how its canvas is found.
        // Title, canvas and layout must therefore all be dealt with before the old selection
        // returns.
        for (const auto& space : *spaces)
          if (space.selected) canvas = space.canvas;
      }
      if (canvas) canvas->layoutNow();
      window->selectWorkspace(selected);
    }
    if (!canvas) return std::unexpected(noWindow);
  } else if (!placement) {
    if (auto own = caller ? caller->canvasView() : nullptr) {
      canvas = own;
      const auto index = own->columnIndexContaining(*caller);
      // One past the caller's column: a caller in column 2 gives 3.
      column = index ? std::optional(*index + 1) : std::nullopt;
    } else {
      auto window = windows_.activeTerminalWindow();
      canvas = window ? window->activeCanvasView() : nullptr;
      if (!canvas) return std::unexpected(noWindow);
      column = canvas->indexAfterFocusedColumn();
    }
  } else {
    // The anchor is the pane that the placement names, else the caller, else the focused pane of
    // the active window.
    if (placement->reference) {
      auto record = TerminalReference::resolve(*placement->reference, windows_.records());
      if (!record) return std::unexpected(record.error().queryFailure());
      anchor = windows_.pane(record->id);
      if (!anchor) return std::unexpected(notFound(record->id));
    } else if (caller) {
      anchor = caller;
    } else if (auto window = windows_.activeTerminalWindow(); window && window->activeCanvasView()) {
      anchor = window->activeCanvasView()->focusedPaneFace();
    }
    if (!anchor) return std::unexpected(noWindow);
    if (!placementCanvas) return std::unexpected(noWindow);
    // The last argument is the failure to report if the anchor is on no canvas. It names the
    // source's id, or a random one when there is no source.
    auto placed = placementCanvas(placement->position, anchor, notFound(sourceID.value_or(Uuid::random())));
    if (!placed) return std::unexpected(placed.error());
    canvas = *placed;
    if (!PanePlacement::stacks(placement->position)) {
      const auto index = canvas->columnIndexContaining(*anchor);
      // With the anchor in column 2, right gives 3. Otherwise the preview takes index 2 itself.
      // Stacked positions leave the column unset, since they use the anchor.
      column =
          index ? std::optional(*index + (placement->position == Position::right ? 1 : 0)) : std::nullopt;
    }
  }
  // Tested before makePreview(), so no pane is made that could not be placed.
  if (canvas->isFull()) return std::unexpected(QueryFailure{ReplyCode::unavailable, "Workspace is full."});

  // The zoom comes from the anchor if there is one. Without an anchor or a source it comes from
  // the focused pane, provided the canvas is in the selected workspace, and otherwise from the
  // caller, which may be null. `focused` keeps its pane alive while the raw pointer is in use.
  const DelegatePane* zoomSource = anchor.get();
  std::shared_ptr<DelegatePane> focused;
  if (!zoomSource && !sourceID && canvas->isSelectedWorkspace()) {
    focused = canvas->focusedPaneFace();
    zoomSource = focused.get();
  } else if (!zoomSource) {
    zoomSource = caller.get();
  }
  TerminalSession::Preview saved;
  saved.url = address;
  saved.name = query.alias;
  saved.background = query.background;
  auto pane = makePreview ? makePreview(saved, SessionUUID::random(), false) : nullptr;
  // Covers an unset callback, a callback that returned nothing and a pane of the wrong kind with
  // one check.
  PreviewView* view = previewOf(pane);
  if (view == nullptr)
    return std::unexpected(QueryFailure{ReplyCode::unavailable, "The preview could not be made."});
  const double zoom = TerminalCanvasView::inheritedZoom(zoomSource, canvas.get());
  view->setZoomFactor(zoom);
  view->setAlias(query.alias);
  canvas->layoutNow();
  if (placement && PanePlacement::stacks(placement->position)) {
    // Without a stated share the stacked preview takes half.
    const double share = placement->share().value_or(0.5);
    canvas->stackPreview(pane, *anchor, placement->position == Position::above, share, false);
  } else {
    const auto characters = placement ? placement->characters() : std::nullopt;
    // The width in characters comes from the placement, else from the settings, else is 0.
    // newColumnWidth() then turns it into a width at the zoom chosen above.
    const int columns = static_cast<int>(characters.value_or(newPreviewColumns ? newPreviewColumns() : 0));
    canvas->appendPreview(pane, newColumnWidth ? newColumnWidth(columns, zoom, canvas.get()) : 0, column);
  }
  // Scrolling to the pane makes sense only where its workspace is showing, and the focus stays
  // where it was.
  if (canvas->isSelectedWorkspace()) canvas->revealKeepingFocus(*pane);
  if (auto window = canvas->hostWindow()) window->updateTerminalOcclusion();
  // The caller is answered once the page has loaded, with the new pane marked as created.
  view->whenLoaded([completion](const PreviewPageResult& result) {
    PreviewPageResult answered = result;
    answered.created = true;
    completion(std::move(answered));
  });
  return {};
}

}  // namespace orvane
