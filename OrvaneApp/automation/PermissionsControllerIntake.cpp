// The controller's life (set-up, the socket, the sweep of exited runs) and
// the intake every query passes through, whichever route it came on.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <fstream>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/ProcessTable.h"
#include "OrvaneApp/automation/RemoteChannel.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

namespace fs = std::filesystem;
using platform::DispatchQueue;

namespace {

// The shells the system lists, the configured start-up shell and the
// account's, each also with its links resolved.
std::set<std::string> systemShells(const std::optional<std::string>& startupShell) {
  std::vector<std::string> paths;
  std::ifstream list("/etc/shells");
  // Keeping only lines that start with a slash drops the comments and blank lines of /etc/shells.
  // If the file cannot be opened, the loop adds nothing and the other sources still count.
  for (std::string line; std::getline(list, line);)
    if (line.starts_with('/')) paths.push_back(line);
  if (startupShell) paths.push_back(*startupShell);
  // SHELL counts only as an absolute path; otherwise the account's entry is used. That entry lies
  // in storage the C library reuses, so its shell is copied into a string at once.
  if (const char* shell = ::getenv("SHELL"); shell && *shell == '/')
    paths.push_back(shell);
  else if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_shell)
    paths.push_back(account->pw_shell);
  std::set<std::string> out;
  for (const std::string& path : paths) {
    out.insert(path);
    std::error_code error;
    // The error-code form does not throw for a path that does not exist; such a path stays in the
    // set as written. Where /bin/sh links to /usr/bin/dash, both names go in, so a process matches
    // under either.
    fs::path resolved = fs::canonical(path, error);
    if (!error) out.insert(resolved.string());
  }
  return out;
}

std::string companionPath() {
  fs::path executable = platform::Bundle::main().executablePath();
  // Two steps up from the executable and down into libexec: /usr/bin/app gives
  // /usr/libexec/orvane/orvane. The path is resolved because skipping compares it with a process's
  // executable as plain text; if it cannot be resolved, the unresolved form is kept.
  fs::path helper = executable.parent_path().parent_path() / "libexec" / "orvane" / "orvane";
  std::error_code error;
  fs::path resolved = fs::canonical(helper, error);
  return error ? helper.string() : resolved.string();
}

}  // namespace

ProcessFacts ProcessFacts::system(std::function<std::optional<std::string>()> startupShell) {
  // The companion's path is worked out once for the life of the process, while the shells below
  // are a function, so a changed start-up shell counts from the next caller identified.
  static const std::string helper = companionPath();
  return ProcessFacts{
      ProcessTable::process, ProcessTable::isRunning, ProcessTable::root, ::getpid(), helper,
      [startupShell = std::move(startupShell)] { return systemShells(startupShell ? startupShell() : std::nullopt); }};
}

PermissionsController::PermissionsController(Place place, std::shared_ptr<TerminalSettings> settings,
                                             std::weak_ptr<PermissionsHost> host, ProcessFacts processes)
    : place_(std::move(place)),
      settings_(std::move(settings)),
      host_(std::move(host)),
      processes_(std::move(processes)) {
  // permissions() dereferences this pointer without a test, so it must be set before any other
  // method runs. An object already in the settings is kept and shared.
  if (!settings_->permissions) settings_->permissions = std::make_shared<Permissions>();
}

PermissionsController::~PermissionsController() {
  if (listener_) listener_->stop();
}

Permissions& PermissionsController::permissions() const { return *settings_->permissions; }

bool PermissionsController::isRunning(const CallerIdentity::Run& run) const {
  return processes_.isRunning(run);
}

// This cannot be part of the constructor: weak_from_this yields an empty pointer until a
// shared_ptr owns the controller, and every callback set here would then do nothing.
void PermissionsController::setUp() {
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  permissions().onChange = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->permissions().save(self->place_.windowDefaults.get());
    // A new answer may be the first one tied to a run, so each change has to make sure the sweep
    // is awake.
    self->keepSweeping();
    if (auto host = self->host_.lock()) host->permissionsChanged();
  };
  settings_->onPaneClosed = [weak](const std::string& paneKey) {
    if (auto self = weak.lock()) self->permissions().closed(paneKey);
  };
  // keepSweeping returns early while a timer exists, so the old one is cleared first to let a
  // repeated set-up start afresh.
  runTimer_.reset();
  // Answers kept from an earlier launch hold only for runs still going.
  dropExitedRuns();
  keepSweeping();
}

// The runs whose end changes something: answers and panes that belong to a
// run, and questions of programs. Without them the sweep sleeps, so that an
// idle application never wakes for it; the runs seen of callers are
// forgotten as more arrive (see noteSeenRuns).
bool PermissionsController::hasRunsToSweep() const {
  return !permissions().runs().empty() ||
         std::any_of(questions_.begin(), questions_.end(), [](const auto& question) { return question->program; });
}

void PermissionsController::keepSweeping() {
  // Calling this again is harmless: a running timer is kept, and with nothing to sweep none is
  // made.
  if (runTimer_ || !hasRunsToSweep()) return;
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  runTimer_ = std::make_unique<platform::DispatchTimer>(DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->dropExitedRuns();
  });
  runTimer_->schedule(platform::dispatchNow() + runSweep, runSweep);
}

void PermissionsController::dropExitedRuns() {
  for (const CallerIdentity::Run& run : permissions().runs())
    if (!isRunning(run)) permissions().exited(run);
  seenRuns_.forgetExited([this](const CallerIdentity::Run& run) { return isRunning(run); });
  // The time is noted here too, so that replacedCaller does not sweep the same runs again within
  // the interval.
  seenRunsSwept_ = platform::dispatchNow();
  // The loop walks a copy, so it stays valid if finishing a question changes questions_. Questions
  // without a program have no run to outlive and are left open.
  std::vector<std::shared_ptr<PermissionQuestion>> open = questions_;
  for (const auto& question : open)
    if (question->program && !isRunning(question->program->run))
      finish(question, std::nullopt, Answer::unanswered());
  // With nothing left to watch the timer goes; the permissions' onChange handler brings it back
  // through keepSweeping.
  if (!hasRunsToSweep()) runTimer_.reset();
}

// Returns false when the socket cannot be made, which leaves the D-Bus route in use. The path is
// put into the settings only once the listener exists.
bool PermissionsController::startListening() {
  assert(platform::MainLoop::isMainThread());
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  auto made = QueryListener::make(
      place_.querySockets, std::nullopt, nullptr, [weak](QueryRequest request, QueryConnection& connection) {
        // The listener's callback holds the controller weakly, so a request that arrives as the
        // controller goes away still gets a reply instead of silence.
        if (auto self = weak.lock()) {
          self->answerSocket(std::move(request), connection);
          return;
        }
        connection.reply(QueryReply::failure(ReplyCode::unavailable, "Orvane is shutting down."));
      });
  if (!made) {
    std::fprintf(stderr, "Orvane: the orvane command will use D-Bus: %s\n", made.error().message.c_str());
    return false;
  }
  listener_ = std::move(*made);
  settings_->querySocket = listener_->path();
  return true;
}

void PermissionsController::stopListening() {
  // Event streams are ended while the listener still stands. The listener may be absent, so this
  // can be called when listening never started.
  if (auto host = host_.lock()) host->endEventStreams(std::nullopt);
  if (listener_) listener_->stop();
  listener_.reset();
  settings_->querySocket.reset();
}

void PermissionsController::answerSocket(QueryRequest request, QueryConnection& connection) {
  // A reply may have to wait for the user's answer to a question, so the completion shares
  // ownership of the connection and keeps it open until then.
  std::shared_ptr<QueryConnection> shared = connection.shared_from_this();
  QueryCompletion answer = [shared](QueryResult result) {
    shared->reply(result ? QueryReply::success(*result) : QueryReply::failure(result.error()));
  };
  const QueryPeer& peer = connection.peer();
  // The peer was pinned at accept: once it has exited its process ID may
  // name another process, so what was read about it means nothing.
  QueryCaller caller{QueryCaller::Route::socket, QueryCaller::Who::outside(), {}, {}, {}};
  // A peer that has exited stays "outside", and performTerminalQuery turns that down on the socket
  // route.
  if (peer.alive()) {
    // The lineage read earlier is compared with the process table as it is now, before any
    // identity is drawn from it. A peer that has exec'd something else in between is refused here.
    if (auto refusal =
            replacedCaller(peer.lineage(), processes_.table(peer.pid()), QueryCaller::Route::socket))
      return answer(std::unexpected(*refusal));
    caller = identifyCaller(peer.lineage(), QueryCaller::Route::socket, std::nullopt);
  }
  performTerminalQuery(std::move(request.query), std::move(caller), shared, std::move(answer));
}

std::optional<Permissions::Permission> PermissionsController::needed(const TerminalQuery& query) {
  using V = TerminalQuery::Verb;
  // The order matters: a check-only import or layout needs no permission at all, and an insert
  // that also runs its text needs runCommands rather than the permission its verb would give.
  if (query.check && (query.verb == V::settingsImport || query.verb == V::layoutSet)) return std::nullopt;
  if (query.verb == V::insert && query.run) return Permission::runCommands;
  return Permissions::needed(query.verb);
}

// Only an insert that runs its text gets a detail line. With no terminal ID and the text "ls", the
// line starts "In a terminal: " followed by the preview of that text.
std::optional<std::string> PermissionsController::runDetail(const TerminalQuery& query) {
  if (query.verb != TerminalQuery::Verb::insert || !query.run || !query.text) return std::nullopt;
  return "In " + query.id.value_or("a terminal") + ": " + DisplayText::commandPreview(*query.text);
}

void PermissionsController::performTerminalQuery(TerminalQuery query, QueryCaller caller,
                                                 std::shared_ptr<QueryConnection> connection,
                                                 QueryCompletion completion) {
  assert(platform::MainLoop::isMainThread());
  using Kind = QueryCaller::Kind;
  auto fail = [&](QueryFailure failure) { completion(std::unexpected(std::move(failure))); };

  // The reply code tells the command to ask again over D-Bus, where an outside sender can be put
  // to the user.
  if (caller.route == QueryCaller::Route::socket && caller.who.kind == Kind::outside)
    return fail({ReplyCode::outside,
                 "This command does not run in a Orvane terminal; it asks through D-Bus instead."});

  std::optional<std::string> here;
  // The pane the caller was traced to wins over the hint, which is only the caller's own claim and
  // counts when no live pane was found.
  if (auto pane = caller.livePane())
    here = TerminalID::string(pane->terminalID());
  else if (caller.hint)
    here = TerminalID::string(*caller.hint);
  std::optional<Uuid> origin = here ? TerminalID::uuid(*here) : std::nullopt;

  // Each step reads what the one before it settled: the query is resolved against the caller's
  // terminal, then validated, and only then is its terminal ID compared for an agent registration.
  auto resolved = query.resolvedFor(here ? std::optional<std::string_view>(*here) : std::nullopt);
  if (!resolved) return fail(resolved.error());
  query = std::move(*resolved);
  if (auto valid = query.validate(); !valid) return fail(valid.error());
  if (auto registration = checkAgentRegistration(query); !registration) return fail(registration.error());

  // Answered before any permission is looked up, so asking who one is never raises a question.
  if (query.verb == TerminalQuery::Verb::whoami) {
    completion(QueryCodec::json(callerInfo(caller).toJSON()));
    return;
  }
  // The user's own commands skip the questions here; an import that touches protected keys still
  // asks later, in performSettingsImport.
  if (caller.who.kind == Kind::user)
    return performAs(query, caller, origin, false, connection, std::move(completion));

  std::optional<Permission> permission = needed(query);
  if (caller.who.kind == Kind::outside) {
    // Only the D-Bus route gets here. Nothing on Linux asked the user about
    // the sender, so Orvane asks as it does for a program without a key.
    if (!permission) return performAs(query, caller, origin, false, connection, std::move(completion));
    if (!caller.sender)
      return fail({ReplyCode::notAllowed,
                   "Orvane cannot tell which program sent this request, so it does not answer it."});
    // A copy, because the caller is moved away in the call below while the program is passed by
    // reference.
    CallerIdentity::Program sender = *caller.sender;
    return askThenDispatch(std::move(query), std::move(caller), origin, *permission, sender, connection,
                           std::move(completion));
  }

  if (!permission) return performAs(query, caller, origin, false, connection, std::move(completion));
  const CallerIdentity::Program program = *caller.program();
  // Owning the target terminals spares a program the question, but not for running commands: that
  // goes to askThenDispatch even in its own pane. A failed ownership check ends the query with its
  // error.
  if (*permission != Permission::runCommands) {
    auto owns = ownsEvery(query, program, caller);
    if (!owns) return fail(owns.error());
    if (*owns) return performAs(query, caller, origin, false, connection, std::move(completion));
  }
  askThenDispatch(std::move(query), std::move(caller), origin, *permission, program, connection,
                  std::move(completion));
}

void PermissionsController::askThenDispatch(TerminalQuery query, QueryCaller caller,
                                            std::optional<Uuid> origin, Permission permission,
                                            const CallerIdentity::Program& program,
                                            std::shared_ptr<QueryConnection> connection,
                                            QueryCompletion completion) {
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  // The detail and the name are taken first, since the query is moved into the callback below and
  // the program is only borrowed for this call.
  std::optional<std::string> detail = runDetail(query);
  const std::string name = program.name;
  requestPermission(
      permission, program, caller.pane, std::move(detail),
      [weak, query = std::move(query), caller, origin, permission, name, connection,
       completion = std::move(completion)](Answer answer) mutable {
        // By the time the user answers, the controller may be gone; nothing is dispatched then.
        auto self = weak.lock();
        if (!self) return;
        const std::string phrase(Permissions::phrase(permission));
        switch (answer.kind) {
          case Answer::Kind::allowed:
            self->performAs(query, caller, origin, answer.once, connection, std::move(completion));
            return;
          // Refused and unanswered share one reply code and differ only in their message: the
          // first tells the caller to stop, the second to try again later.
          case Answer::Kind::refused:
            completion(std::unexpected(QueryFailure{
                ReplyCode::notAllowed, "The user did not allow " + name + " to " + phrase +
                                           ". Ask the user what to do; do not look for another way."}));
            return;
          case Answer::Kind::unanswered:
            completion(std::unexpected(
                QueryFailure{ReplyCode::notAllowed,
                             "The user has not answered whether " + name + " may " + phrase +
                                 ". The question stays open in Orvane; try again once they have."}));
            return;
        }
      });
}

void PermissionsController::performAs(const TerminalQuery& query, const QueryCaller& caller,
                                      std::optional<Uuid> origin, bool once,
                                      std::shared_ptr<QueryConnection> connection,
                                      QueryCompletion completion) {
  // The body captures its arguments by reference, so it relies on acting running it before this
  // method returns.
  acting(caller,
         [&] { dispatch(query, caller, origin, once, std::move(connection), std::move(completion)); });
}

}  // namespace orvane
