// The verbs a terminal answers: each routed to its step, its outcome
// turned into reply data or a refusal with its reply code.
#include "OrvaneApp/automation/TerminalAnswers.h"

#include <algorithm>
#include <utility>

#include "OrvaneApp/automation/EncodedReply.h"
#include "OrvaneApp/automation/TerminalCopyResult.h"
#include "OrvaneApp/automation/TerminalForwardResult.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/base/TerminalSnapshot.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/output/TerminalOutput.h"
#include "OrvaneApp/output/TerminalScreenshot.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

using Verb = TerminalQuery::Verb;

// Verbs that the synchronous perform refuses before it looks for a terminal.
bool isPreviewOrSettingsVerb(Verb verb) {
  switch (verb) {
    case Verb::webOpen:
    case Verb::webReload:
    case Verb::webConsole:
    case Verb::webEval:
    case Verb::settingsExport:
    case Verb::settingsKeys:
    case Verb::settingsImport:
    case Verb::themeList:
    case Verb::themeImport:
      return true;
    default:
      return false;
  }
}

}  // namespace

QueryFailure TerminalAnswers::outputUnavailable() {
  return {ReplyCode::unavailable, std::string(terminalOutputErrorMessage(TerminalOutputError::unavailable))};
}

// An ID string shorter than the prefix comes back whole.
std::string TerminalAnswers::displayPrefix(const Uuid& id) {
  return TerminalID::string(id).substr(0, TerminalID::displayPrefix);
}

// The record may be older than the view's closing, so the registry is asked again. The failure
// carries the full ID, not the display prefix.
std::expected<std::shared_ptr<TerminalView>, QueryFailure> TerminalAnswers::liveTerminal(
    const TerminalRecord& record) const {
  if (auto view = windows_.liveTerminal(record.id)) return view;
  TerminalReference::Failure failure;
  failure.kind = TerminalReference::Failure::Case::notFound;
  failure.text = TerminalID::string(record.id);
  return std::unexpected(failure.queryFailure());
}

// Resolves the reference first, then refuses previews, then looks for the live view, so a preview
// is told that the verb does not fit it and not that it was not found. A query without an ID is
// resolved as an empty reference.
std::expected<std::pair<TerminalRecord, std::shared_ptr<TerminalView>>, QueryFailure>
TerminalAnswers::queryTerminal(const TerminalQuery& query, const std::vector<TerminalRecord>& records) const {
  auto record = TerminalReference::resolve(query.id.value_or(""), records);
  if (!record) return std::unexpected(record.error().queryFailure());
  // A preview reaches here only when no preview handler took the query.
  if (record->kind == TerminalRecord::previewKind)
    return std::unexpected(QueryFailure{
        ReplyCode::cannotServe, displayPrefix(record->id) + " is a preview. Use this verb with a terminal."});
  auto view = liveTerminal(*record);
  if (!view) return std::unexpected(view.error());
  // The shared pointer keeps the view alive for as long as the caller holds the pair.
  return std::pair{std::move(*record), std::move(*view)};
}

// Sorts the verbs by when they can reply. Screenshots and text reads go to their own steps, copies
// and forwards leave the switch for the shared lookup below, and the rest complete before this
// returns. Each refusal made here goes through the completion too, so the caller has one place to
// wait for an answer.
void TerminalAnswers::perform(const TerminalQuery& query, const std::optional<std::string>& source,
                              QueryCompletion completion) {
  switch (query.verb) {
    case Verb::screenshot:
      screenshot(query, std::move(completion));
      return;
    case Verb::cat:
    case Verb::tail:
    case Verb::context:
      afterOutput(query, source, std::move(completion));
      return;
    case Verb::upload:
    case Verb::download:
    case Verb::forward:
      break;
    default:
      completion(perform(query, source));
      return;
  }
  if (auto valid = query.validate(); !valid) return completion(std::unexpected(valid.error()));
  auto found = queryTerminal(query, windows_.records());
  if (!found) return completion(std::unexpected(found.error()));
  // Borrowed from the pair in `found`, which ends with this function. The callbacks below
  // therefore capture the completion and the text they need, but not the view.
  auto& view = *found->second;
  if (query.verb != Verb::forward) {
    copy(query, view, [completion](std::expected<std::vector<std::string>, QueryFailure> copied) {
      if (!copied) return completion(std::unexpected(copied.error()));
      completion(encodedReply(TerminalCopyResult{1, std::move(*copied)}));
    });
    return;
  }
  // Validation guarantees that the target parses.
  const auto target = ForwardTarget::parse(query.target.value_or(""));
  if (!target)
    return completion(
        std::unexpected(QueryFailure{ReplyCode::malformed, "The forward target is not valid."}));
  // Taken as a string now because the callbacks may run after the parsed target is gone.
  const std::string remote = target->description();
  // Closing uses the same parsed target as opening, and its reply names the remote end without a
  // port.
  if (query.close) {
    view.closeForward(*target, [completion, remote](std::expected<void, QueryFailure> closed) {
      if (!closed) return completion(std::unexpected(closed.error()));
      completion(encodedReply(TerminalForwardResult::closed(remote)));
    });
    return;
  }
  // The port arrives only with the callback, and the reply pairs it with the remote end.
  view.forward(*target, [completion, remote](std::expected<int64_t, QueryFailure> port) {
    if (!port) return completion(std::unexpected(port.error()));
    completion(encodedReply(TerminalForwardResult::opened(remote, *port)));
  });
}

// Looks up the terminal only to learn which view to wait for. Once its output is applied, the
// synchronous perform validates and looks it up again in fresh records, so a pane that closed
// during the wait gives a failure and not a read of an old view.
void TerminalAnswers::afterOutput(const TerminalQuery& query, const std::optional<std::string>& source,
                                  QueryCompletion completion) {
  if (auto valid = query.validate(); !valid) return completion(std::unexpected(valid.error()));
  auto found = queryTerminal(query, windows_.records());
  if (!found) return completion(std::unexpected(found.error()));
  const std::weak_ptr<TerminalAnswers*> self = self_;
  // Query and source are copied, since the caller's references may be gone when the output is in.
  found->second->afterOutputApplied([self, query, source, completion = std::move(completion)] {
    // Locking keeps the small holder alive, not the answers themselves, so the check and the call
    // belong together on the main thread. The holder goes with its owner, after which the lock
    // fails.
    if (const auto answers = self.lock()) return completion((*answers)->perform(query, source));
    completion(std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  });
}

// Validates for itself, as the asynchronous perform passes the query on unchecked and this method
// can also be called directly.
void TerminalAnswers::screenshot(const TerminalQuery& query, QueryCompletion completion) {
  if (auto valid = query.validate(); !valid) return completion(std::unexpected(valid.error()));
  auto found = queryTerminal(query, windows_.records());
  if (!found) return completion(std::unexpected(found.error()));
  const auto& view = static_cast<const TerminalView&>(*found->second);
  terminalScreenshotReply(view, query.full, query.scale, std::move(completion));
}

// Answers at once from the present state. Text reads that must include the latest output should
// come through the asynchronous overload, which waits and then calls this one.
QueryResult TerminalAnswers::perform(const TerminalQuery& query, const std::optional<std::string>& source) {
  if (auto valid = query.validate(); !valid) return std::unexpected(valid.error());
  if (isPreviewOrSettingsVerb(query.verb))
    return std::unexpected(QueryFailure{ReplyCode::unavailable, "Preview queries reply asynchronously."});
  // Refused before the lookup, so these verbs get this answer whether or not the query names a
  // terminal.
  switch (query.verb) {
    case Verb::whoami:
    case Verb::events:
    case Verb::layoutGet:
    case Verb::layoutSchema:
    case Verb::layoutSet:
      return std::unexpected(QueryFailure{ReplyCode::unavailable, "Answered from what the caller holds."});
    default:
      break;
  }
  // One snapshot serves the list, the lookup and the check of the caller's pane, so all three see
  // the same set of panes.
  const auto records = windows_.records();
  if (query.verb == Verb::list) return list(query, records);
  auto found = queryTerminal(query, records);
  if (!found) return std::unexpected(found.error());
  // These names refer into `found`, which keeps the view alive until the return.
  auto& [record, viewHandle] = *found;
  auto& view = *viewHandle;
  switch (query.verb) {
    case Verb::cat:
    case Verb::tail: {
      // Only tail passes on its line count: with lines at 20, tail asks for 20 and cat for 0.
      const auto text = view.readScreen(query.screen, query.ansi, query.verb == Verb::tail ? query.lines : 0);
      if (!text) return std::unexpected(outputUnavailable());
      return TerminalSnapshot::safe(*text, query.ansi);
    }
    case Verb::focus: {
      // The window comes forward first, then the pane is selected in its canvas. Either step is
      // skipped when the view has no window or no canvas, and the verb still succeeds.
      if (auto window = windows_.windowOf(view)) window->makeKeyAndOrderFront();
      if (auto canvas = view.canvasView()) canvas->select(view);
      // A missing source, one that does not parse and one that names no recorded pane all count as
      // a caller from outside. Only those bring the application forward; a caller in one of its
      // own panes does not.
      const auto caller = source ? TerminalID::uuid(*source) : std::nullopt;
      const bool fromOwnPane = caller && std::any_of(records.begin(), records.end(),
                                                     [&](const auto& r) { return r.id == *caller; });
      if (!fromOwnPane && activate) activate();
      return std::string();
    }
    case Verb::alias: {
      // The callback is set from outside and may be empty, and calling an empty std::function
      // would throw.
      if (!setAlias) return std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."});
      auto set = setAlias(query.alias, view);
      if (!set) {
        const auto& [error, alias] = set.error();
        // An alias already in use is a well-formed request that cannot be met now; other refusals
        // blame the alias itself.
        const int64_t code =
            error == TerminalAlias::Error::inUse ? ReplyCode::cannotServe : ReplyCode::malformed;
        return std::unexpected(QueryFailure{code, TerminalAlias::errorDescription(error, alias)});
      }
      // An empty string is a success without data, as for the other verbs that only act.
      return std::string();
    }
    case Verb::insert: {
      auto inserted = insert(query.text.value_or(""), view, record, query.run);
      if (!inserted) return std::unexpected(inserted.error());
      return std::string();
    }
    case Verb::context: {
      // Without a count the query is about a single command and commandContext builds the whole
      // reply. With one, say 5, the list of recent commands is made and encoded here.
      if (!query.recent) return commandContext(query, view, record);
      auto commands = recentCommands(*query.recent, view, record);
      if (!commands) return std::unexpected(commands.error());
      return encodedReply(*commands);
    }
    case Verb::sshSession: {
      // The session is recorded before the channel is set up, because the channel opens over it. A
      // query without a process ID or socket passes 0 or an empty path.
      view.setSSHSession(query.pid.value_or(0), query.socket.value_or(""), query.shared, sshPath_);
      // The channel needs token, host and callback together; without one of them the session is
      // still recorded and the verb succeeds.
      if (query.agentToken && query.host && setUpAgentChannel)
        setUpAgentChannel(view, *query.agentToken, *query.host);
      return std::string();
    }
    default:
      // Screenshots, copies and forwards given straight to this overload end here, after their
      // terminal was found, as they can only reply later.
      return std::unexpected(QueryFailure{ReplyCode::unavailable, "Answered from what the caller holds."});
  }
}

}  // namespace orvane
