/*
 * Records events in the settings' log, streams them to followers and answers queries about past
 * ones. The record overloads stamp an actor and a place on an event and append it, which runs the
 * callback setUp installs; before setUp, an append reaches no follower. The live stream and the
 * page a query reads both pass through the follower's or query's filter and maySee, so one rule
 * decides what a caller sees. A send or finish can change followers_ through the handler given to
 * startStream, so loops that do either work on a copy.
 */
#include "OrvaneApp/automation/AutomationActivity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/QueryConnection.h"
#include "OrvaneApp/automation/QueryReply.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/automation/WorkspaceReference.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

// The log, its followers and the panes are the main thread's: a record
// from elsewhere would race them all, so it ends the process at once.
void requireMainThread() {
  if (platform::DispatchQueue::main().isCurrent()) return;
  std::fputs("Orvane: an event was recorded off the main thread\n", stderr);
  std::abort();
}

// Program-supplied text fills only what the producer left absent.
void fill(std::optional<std::string>& field, const std::optional<std::string>& value) {
  // A value the producer set stays, even an empty one; an empty supplied value leaves the field
  // absent.
  if (!field && value && !value->empty()) field = value;
}

}  // namespace

AutomationActivity::AutomationActivity(std::weak_ptr<const WindowRegistry> windows,
                                       std::shared_ptr<TerminalSettings> settings,
                                       std::weak_ptr<PermissionsController> permissions)
    : windows_(std::move(windows)), settings_(std::move(settings)), permissions_(std::move(permissions)) {}

EventLog& AutomationActivity::log() const { return settings_->activity; }

void AutomationActivity::setUp() {
  // The log belongs to the settings this object shares, so a strong capture would be a cycle that
  // keeps both alive. weak_from_this also needs a shared owner, which is why this is not done in
  // the constructor.
  log().onAppend = [weak = weak_from_this()](const EventLog::Entry& entry) {
    auto self = weak.lock();
    if (!self || self->followers_.empty()) return;
    // A send may end a stream, whose end handler changes the list.
    const auto followers = self->followers_;
    for (const auto& follower : followers) {
      auto connection = follower->connection.lock();
      if (!connection || !follower->filter.matches(entry.event)) continue;
      // Asked again for each event, so a changed permission counts from the next event of a stream
      // already open.
      if (!self->maySee(entry, follower->caller, follower->once)) continue;
      connection->send(QueryReply::streaming(entry.event));
    }
  };
}

std::optional<AutomationActivity::Place> AutomationActivity::place(const TerminalCanvasView* canvas) const {
  auto windows = windows_.lock();
  if (!windows || canvas == nullptr) return std::nullopt;
  // The window number is the position in the registry's list, from 1, and windows without
  // workspaces count too: if the second has none, the third is still 3.
  int64_t number = 0;
  for (const auto& window : windows->windows()) {
    ++number;
    const auto workspaces = window ? window->workspaces() : std::nullopt;
    if (!workspaces) continue;
    for (const WorkspaceFacts& workspace : *workspaces)
      if (workspace.canvas.get() == canvas)
        return Place{workspace.displayName, TerminalID::string(workspace.id), number};
  }
  return std::nullopt;
}

void AutomationActivity::record(OrvaneEvent event, const DelegatePane& pane,
                                std::optional<OrvaneEvent::Actor> actor) {
  requireMainThread();
  const std::optional<PaneFacts> facts = pane.facts();
  // A pane that no longer gives its facts records nothing.
  if (!facts) return;
  const std::string id = TerminalID::string(facts->id);
  event.pane = id;
  event.alias = pane.alias();
  // A given actor wins; otherwise a preview's event is the application's and a terminal's is its
  // own.
  event.actor = actor            ? std::move(*actor)
                : facts->preview ? OrvaneEvent::Actor::app()
                                 : OrvaneEvent::Actor::ofPane(id);
  OrvaneEvent::Untrusted untrusted = event.untrusted.value_or(OrvaneEvent::Untrusted{});
  fill(untrusted.title, facts->title);
  if (facts->preview) {
    if (!untrusted.url) untrusted.url = facts->url;
  } else {
    fill(untrusted.directory, facts->workingDirectory);
  }
  event.untrusted = std::move(untrusted);
  // A pane on no listed canvas leaves the three place fields as the producer set them.
  if (auto where = place(pane.canvasView().get())) {
    event.workspace = where->workspace;
    event.workspaceId = where->workspaceId;
    event.window = where->window;
  }
  // The subject carries the pane's key, not the ID shown in the event, because maySee passes it to
  // isOwn to tell whose pane it is.
  log().append(std::move(event), EventLog::Subject::pane(facts->key.hex()));
}

void AutomationActivity::record(OrvaneEvent event, const DelegateWorkspace& workspace,
                                OrvaneEvent::Actor actor) {
  requireMainThread();
  event.actor = std::move(actor);
  if (auto where = place(workspace.canvas.get())) {
    event.workspace = where->workspace;
    event.window = where->window;
  }
  // Taken from the workspace itself and not from its place, so the event has the ID even when no
  // window holds the canvas.
  if (auto id = Uuid::parse(workspace.id)) event.workspaceId = TerminalID::string(*id);
  log().append(std::move(event), EventLog::Subject::app());
}

void AutomationActivity::record(OrvaneEvent event, OrvaneEvent::Actor actor) {
  requireMainThread();
  event.actor = std::move(actor);
  log().append(std::move(event), EventLog::Subject::app());
}

void AutomationActivity::recordFocus(const DelegatePane& pane, OrvaneEvent::Actor actor) {
  const std::optional<PaneFacts> facts = pane.facts();
  // Compares only with the last pane recorded: focus going A, A, B, A makes three events.
  if (!facts || lastFocused_ == facts->key) return;
  lastFocused_ = facts->key;
  record(OrvaneEvent(OrvaneEvent::Kind::paneFocused), pane, std::move(actor));
}

// The standing decision matters in one case only: a program, without a one-time grant, asking
// about a pane that is not its own.
bool AutomationActivity::visible(const EventVisibility& v) {
  if (v.subjectIsApp || !v.callerIsProgram || v.once || v.ownPane) return true;
  return v.readPanesAllowed;
}

bool AutomationActivity::maySee(const EventLog::Entry& entry, const QueryCaller& caller, bool once) const {
  const auto* pane = std::get_if<EventLog::Subject::Pane>(&entry.subject.value);
  const CallerIdentity::Program* program = caller.program();
  EventVisibility v{pane == nullptr, program != nullptr, once};
  // This first pass knows neither ownership nor the decision, so it is false only for a pane's
  // event and a program caller. That is what lets the lines below dereference both pointers.
  if (visible(v)) return true;
  auto permissions = permissions_.lock();
  // With the permissions controller gone, nobody can vouch for the program, so the event is
  // withheld.
  if (!permissions) return false;
  v.ownPane = permissions->isOwn(pane->paneKey, *program, caller);
  // The decision is looked up only for a pane that is not the caller's own; anything but allowed
  // counts as no.
  v.readPanesAllowed =
      !v.ownPane && permissions->permissions().decision(*program, Permissions::Permission::readPanes) ==
                        Permissions::Decision::allowed;
  return visible(v);
}

void AutomationActivity::performEventsQuery(const TerminalQuery& query, const QueryCaller& caller, bool once,
                                            const std::shared_ptr<QueryConnection>& connection,
                                            const QueryCompletion& completion) {
  auto windows = windows_.lock();
  if (!windows)
    return completion(std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  std::optional<std::string> pane;
  if (query.id) {
    auto record = TerminalReference::resolve(*query.id, windows->records());
    if (!record) return completion(std::unexpected(record.error().queryFailure()));
    pane = TerminalID::string(record->id);
  }
  auto filter = EventFilter::forQuery(query, std::move(pane));
  if (!filter) return completion(std::unexpected(filter.error()));
  if (query.workspace) {
    auto match = WorkspaceReference::find(*query.workspace, *windows);
    if (!match) return completion(std::unexpected(match.error()));
    // A workspace found is matched by its ID from here on, in place of the query's text. With none
    // found, the filter keeps what forQuery gave it.
    if (*match) {
      filter->workspace.reset();
      filter->workspaceId = TerminalID::string((*match)->workspace.id);
    }
  }
  if (query.follow) return startFollowing(query, std::move(*filter), caller, once, connection, completion);
  // Visibility is part of the selection, so events withheld from the caller never enter the list.
  const auto selected = [&](const EventLog::Entry& entry) {
    return filter->matches(entry.event) && maySee(entry, caller, once);
  };
  const EventLog::Read read = log().entries(query.since, TerminalQuery::eventLimit, selected);
  OrvaneEventList list{3, log().run(), {}, read.missed, log().latest()};
  for (const EventLog::Entry& entry : read.entries) list.events.push_back(entry.event);
  completion(QueryCodec::json(list.toJSON()));
}

void AutomationActivity::startFollowing(const TerminalQuery& query, EventFilter filter,
                                        const QueryCaller& caller, bool once,
                                        const std::shared_ptr<QueryConnection>& connection,
                                        const QueryCompletion& completion) {
  // completion is called only for the two refusals here; once a stream is asked for, everything
  // goes out through the connection.
  if (!connection)
    return completion(std::unexpected(QueryFailure{ReplyCode::cannotServe,
                                                   "Following events needs Orvane's socket: run this in a "
                                                   "Orvane terminal. Elsewhere, ask again with 'orvane "
                                                   "events --since'."}));
  if (followers_.size() >= followerLimit)
    return completion(std::unexpected(QueryFailure{
        ReplyCode::cannotServe, "Orvane has " + std::to_string(followerLimit) + " followers already."}));
  EventLog::Read backlog;
  // Read before the follower joins the list, so past events come from this copy and later ones
  // through the log's callback. With newOnly it stays empty.
  if (!query.newOnly)
    backlog = log().entries(query.since, std::nullopt, [&](const EventLog::Entry& entry) {
      return filter.matches(entry.event) && maySee(entry, caller, once);
    });
  auto follower = std::make_shared<Follower>(Follower{connection, std::move(filter), caller, once});
  // The raw pointer only identifies which entry to erase and is never dereferenced; the weak one
  // lets the stream outlast this object.
  const bool streaming = connection->startStream([weak = weak_from_this(), ended = follower.get()] {
    if (auto self = weak.lock())
      std::erase_if(self->followers_, [ended](const auto& f) { return f.get() == ended; });
  });
  if (!streaming) return;
  // Joins the list before the first send: if that send ends the stream, the end handler must find
  // the entry to remove it, or it would stay and count towards the limit.
  followers_.push_back(follower);
  if (!connection->send(
          QueryReply::streaming(ActivityStreamStart{log().run(), backlog.missed, log().latest()})))
    return;
  for (const EventLog::Entry& entry : backlog.entries)
    if (!connection->send(QueryReply::streaming(entry.event))) return;
}

void AutomationActivity::endStreams(std::optional<CallerIdentity::Run> run) {
  const auto followers = followers_;
  for (const auto& follower : followers) {
    const CallerIdentity::Program* program = follower->caller.program();
    // Given a run, followers whose caller is no program stay.
    if (run && (program == nullptr || program->run != *run)) continue;
    if (auto connection = follower->connection.lock()) connection->finish();
    // The end handler may have erased it already, which makes this a no-op; a follower whose
    // connection is gone has only this line to remove it.
    std::erase(followers_, follower);
  }
}

}  // namespace orvane
