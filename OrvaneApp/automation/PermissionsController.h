// The automation boundary of the application. It owns the companion's
// query socket, identifies who sent each query, lets a program act on its
// own panes freely, consults the remembered answers and otherwise asks the
// user, and hands the permitted query to the host. It also owns the remote
// channels of SSH sessions and the open permission questions. Everything
// runs on the main thread; closures it leaves with listeners, timers and
// questions hold it weakly.
//
// Its operations are grouped in files of their own: the intake
// (PermissionsControllerIntake.cpp), pane rules (...Panes), dispatch and
// settings import (...Dispatch), caller identification and whoami
// (...Callers), questions (...Questions), remote channels and invocations
// (...Remote) and the agent channel (...Agent).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/CallerInfo.h"
#include "OrvaneApp/automation/PermissionQuestion.h"
#include "OrvaneApp/automation/Permissions.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/automation/QueryListener.h"
#include "OrvaneApp/automation/SeenRuns.h"
#include "OrvaneApp/remote/RemoteRequest.h"
#include "OrvaneApp/remote/RemoteTransfer.h"
#include "platform/appleevents/BusArrivals.h"
#include "platform/appleevents/BusCaller.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

class RemoteChannel;
class SSHSession;
class TerminalSettings;

// What the controller reads of processes; tests give a table of their own.
struct ProcessFacts {
  CallerIdentity::Table table;
  std::function<bool(const CallerIdentity::Run&)> isRunning;
  std::function<std::optional<int32_t>(int32_t below, int32_t from)> root;
  int32_t app = 0;
  // The companion that ships with the application.
  std::string helperPath;
  std::function<std::set<std::string>()> installedShells;

  // The startup shell is asked for at each identification: the settings
  // may change it while the application runs.
  static ProcessFacts system(std::function<std::optional<std::string>()> startupShell);
};

class PermissionsController : public std::enable_shared_from_this<PermissionsController> {
 public:
  using Permission = Permissions::Permission;
  using Duration = Permissions::Duration;
  using Answer = PermissionQuestion::Answer;

  struct Place {
    std::filesystem::path querySockets;
    std::shared_ptr<platform::UserDefaults> windowDefaults;
    std::filesystem::path temporaryDirectory = std::filesystem::temp_directory_path();
  };

  static constexpr std::chrono::seconds runSweep{30};
  static constexpr std::chrono::seconds questionWait{120};
  static constexpr std::chrono::seconds questionRetryDelay{1};
  static constexpr std::chrono::seconds agentChannelRetry{1};
  static constexpr int agentChannelAttempts = 90;

  PermissionsController(Place place, std::shared_ptr<TerminalSettings> settings,
                        std::weak_ptr<PermissionsHost> host, ProcessFacts processes);
  ~PermissionsController();
  PermissionsController(const PermissionsController&) = delete;
  PermissionsController& operator=(const PermissionsController&) = delete;

  Permissions& permissions() const;
  const std::shared_ptr<TerminalSettings>& settings() const { return settings_; }
  const ProcessFacts& processes() const { return processes_; }

  // ---- Intake ----
  void setUp();
  // False when the socket could not be opened (a line on standard error
  // says why); the companion then falls back to D-Bus.
  bool startListening();
  void stopListening();
  const std::shared_ptr<QueryListener>& listener() const { return listener_; }
  void performTerminalQuery(TerminalQuery query, QueryCaller caller,
                            std::shared_ptr<QueryConnection> connection, QueryCompletion completion);
  bool isRunning(const CallerIdentity::Run& run) const;
  // Every 30 seconds while there is something to drop (see hasRunsToSweep).
  void dropExitedRuns();
  static std::optional<Permission> needed(const TerminalQuery& query);
  static std::optional<std::string> runDetail(const TerminalQuery& query);

  // ---- Callers ----
  // A peer the route's rule looks through (the companion, a bus tool, the
  // application's own command line) is the user at a prompt only when the
  // shell integration reports that prompt running it; else it is itself.
  QueryCaller identifyCaller(int32_t pid, QueryCaller::Route route, std::optional<Uuid> hint);
  // The same from a lineage read earlier (the peer first, then its
  // ancestors), as it was when the caller's connection was first seen.
  QueryCaller identifyCaller(std::span<const CallerIdentity::Process> lineage, QueryCaller::Route route,
                             std::optional<Uuid> hint);
  // A refusal when the lineage's peer is another program now (`now`, read
  // at the request) than when it was read, or when a process that the walk
  // would look through is the run of a program seen before: an exec put it
  // in that program's place. Otherwise notes the programs the lineage
  // names, and none.
  std::optional<QueryFailure> replacedCaller(std::span<const CallerIdentity::Process> lineage,
                                             const std::optional<CallerIdentity::Process>& now,
                                             QueryCaller::Route route);
  // The caller of a D-Bus call, from its process as pinned when its
  // connection was first seen (when it joined the bus, or at its first
  // call); a refusal when it has been replaced since.
  std::expected<QueryCaller, QueryFailure> busCaller(const platform::BusCaller& sender,
                                                     std::optional<Uuid> hint);
  // Starts seeing each connection that joins `bus` as it joins.
  void watchBus(GDBusConnection* bus);
  static constexpr size_t busPeerLimit = 4096;
  // Whether the process runs the application's own executable, which
  // carries the engine's command line.
  bool runsApplication(int32_t pid) const;
  bool runsApplication(const CallerIdentity::Process& process) const;
  std::shared_ptr<AutomationTerminal> terminal(int32_t root, int32_t app);
  CallerInfo callerInfo(const QueryCaller& caller) const;

  // ---- Pane rules ----
  std::vector<std::string> allPaneKeys() const;
  bool isOwn(const std::string& paneKey, const CallerIdentity::Program& program,
             const QueryCaller& caller) const;
  std::optional<std::set<std::string>> readablePanes(const QueryCaller& caller) const;
  std::expected<bool, QueryFailure> ownsEvery(const TerminalQuery& query,
                                              const CallerIdentity::Program& program,
                                              const QueryCaller& caller) const;
  // Runs `body` as the caller: the actor and reading limit are published
  // while it runs, and panes that appear meanwhile become the program's.
  template <class Body>
  auto acting(const QueryCaller& caller, Body&& body) -> decltype(body());
  const std::optional<OrvaneEvent::Actor>& actor() const { return actor_; }
  const std::optional<std::set<std::string>>& readable() const { return readable_; }

  // ---- Dispatch ----
  std::expected<void, QueryFailure> checkAgentRegistration(const TerminalQuery& query);
  void dispatch(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
                std::shared_ptr<QueryConnection> connection, QueryCompletion completion);
  void performSettingsImport(const TerminalQuery& query, const QueryCaller& caller,
                             std::optional<Uuid> origin, bool once, QueryCompletion completion);

  // ---- Window requests ----
  // A window or tab that another process asks for through the engine's
  // command line: `open` runs as the caller, who it is, once it may, and
  // `reply` gets none or the refusal. A program in a pane is asked, about running
  // `command` when there is one, else about opening terminals; the user at
  // a prompt is not, nor the application's own command line started
  // outside the panes (the desktop's New Window), which could as well start
  // the application with the same request; any other sender outside the
  // panes is asked as a program without a key.
  void performWindowRequest(const platform::BusCaller& sender, std::optional<std::string> command,
                            std::function<std::expected<void, std::string>(const QueryCaller&)> open,
                            std::function<void(std::optional<std::string> refusal)> reply);

  // ---- Questions ----
  void requestPermission(Permission permission, std::optional<CallerIdentity::Program> program,
                         std::weak_ptr<AutomationTerminal> pane, std::optional<std::string> detail,
                         std::function<void(Answer)> answer);
  void decide(const std::optional<CallerIdentity::Program>& program, Permission permission, Duration duration,
              const std::shared_ptr<AutomationTerminal>& pane);
  void finish(const std::shared_ptr<PermissionQuestion>& question, std::optional<Duration> duration,
              Answer answer);
  void presentNextQuestion();
  void dismissQuestion();
  void removeAutomationProgram(const std::string& listingID);
  const std::vector<std::shared_ptr<PermissionQuestion>>& questions() const { return questions_; }

  // ---- Remote channels ----
  std::expected<std::shared_ptr<RemoteChannel>, QueryFailure> openRemoteChannel(
      const std::shared_ptr<AutomationTerminal>& terminal, const std::shared_ptr<SSHSession>& session,
      const std::string& host);
  void closeRemoteChannel(const std::shared_ptr<RemoteChannel>& channel);
  void runRemoteInvocation(const RemoteInvocation& invocation, const std::shared_ptr<RemoteChannel>& channel,
                           const std::shared_ptr<QueryConnection>& connection);
  const std::vector<std::shared_ptr<RemoteChannel>>& remoteChannels() const { return remoteChannels_; }

  // ---- Agent channel ----
  // The session's terminal is looked up through `sessionOf` at each step,
  // so a replaced session stops the chain.
  using SessionOf = std::function<std::shared_ptr<SSHSession>(const AutomationTerminal&)>;
  void setUpAgentChannel(const std::shared_ptr<AutomationTerminal>& terminal,
                         const std::shared_ptr<SSHSession>& session, const std::string& token,
                         const std::string& host, SessionOf sessionOf);
  // How the agent channel's ssh commands run; tests answer for ssh.
  std::function<void(RemoteRun request, RemoteCompletion completion)> sshRunner =
      [](RemoteRun request, RemoteCompletion completion) {
        RemoteTransfer::run(std::move(request), std::move(completion));
      };

 private:
  void answerSocket(QueryRequest request, QueryConnection& connection);
  CallerIdentity::Skipping skipping(QueryCaller::Route route,
                                    const std::optional<CallerIdentity::Process>& peer) const;
  QueryCaller identifyWith(int32_t pid, QueryCaller::Route route, std::optional<Uuid> hint,
                           const CallerIdentity::Table& table);
  static bool typedAtPrompt(const CallerIdentity::Process& peer, const AutomationTerminal& pane);
  void busPeerJoined(const platform::BusCaller& caller);
  bool hasRunsToSweep() const;
  void keepSweeping();
  void askThenDispatch(TerminalQuery query, QueryCaller caller, std::optional<Uuid> origin,
                       Permission permission, const CallerIdentity::Program& program,
                       std::shared_ptr<QueryConnection> connection, QueryCompletion completion);
  void performAs(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
                 std::shared_ptr<QueryConnection> connection, QueryCompletion completion);
  void runImport(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
                 bool protectedKeys, QueryCompletion completion);
  std::optional<std::string> paneKeyOf(const QueryCaller& caller) const;
  std::expected<std::string, QueryFailure> paneKeyOfTerminalID(const Uuid& id) const;
  void beginActing(const QueryCaller& caller, std::set<std::string>& before);
  void endActing(const QueryCaller& caller, const std::set<std::string>& before);
  void waiterTimedOut(const std::weak_ptr<PermissionQuestion>& question, uint64_t waiter);
  void checkAgentFolder(std::weak_ptr<AutomationTerminal> terminal, std::weak_ptr<SSHSession> session,
                        std::string token, std::string host, int attempt, SessionOf sessionOf);
  void forwardAgentChannel(std::weak_ptr<AutomationTerminal> terminal, std::weak_ptr<SSHSession> session,
                           std::string token, std::string host, std::string masterOutput,
                           SessionOf sessionOf);

  Place place_;
  std::shared_ptr<TerminalSettings> settings_;
  std::weak_ptr<PermissionsHost> host_;
  ProcessFacts processes_;
  std::shared_ptr<QueryListener> listener_;
  std::optional<OrvaneEvent::Actor> actor_;
  std::optional<std::set<std::string>> readable_;
  std::vector<std::shared_ptr<PermissionQuestion>> questions_;
  bool questionRetry_ = false;
  std::unique_ptr<platform::DispatchTimer> runTimer_;
  std::vector<std::shared_ptr<RemoteChannel>> remoteChannels_;
  uint64_t nextWaiter_ = 0;
  SeenRuns seenRuns_;
  // When seenRuns_ last forgot the runs that exited.
  std::optional<platform::DispatchInstant> seenRunsSwept_;
  // Each bus connection's process and ancestors, read when it was first
  // seen, by its unique name.
  std::map<std::string, std::vector<CallerIdentity::Process>> busPeers_;
  bool busPeersFull_ = false;
  std::unique_ptr<platform::BusArrivals> busArrivals_;
};

template <class Body>
auto PermissionsController::acting(const QueryCaller& caller, Body&& body) -> decltype(body()) {
  std::set<std::string> before;
  beginActing(caller, before);
  struct End {
    PermissionsController& controller;
    const QueryCaller& caller;
    const std::set<std::string>& before;
    ~End() { controller.endActing(caller, before); }
  } end{*this, caller, before};
  return body();
}

}  // namespace orvane
