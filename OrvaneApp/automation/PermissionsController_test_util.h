// A host, windows, panes and a process tree for the automation controller
// tests. Panes are numbered: pane N has terminal ID and pane key made of
// N (keyOf), and its root process is 1000 + N below the application
// (pid 100).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/automation/QueryConnection.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/appleevents/BusCaller.h"

namespace orvane::controller_test {

constexpr int32_t kApp = 100;

inline Uuid idOf(int n) {
  Uuid id;
  id.bytes[15] = static_cast<uint8_t>(n);
  id.bytes[0] = 0xab;
  return id;
}

inline Uuid keyOf(int n) {
  Uuid key = idOf(n);
  key.bytes[0] = 0xcd;
  return key;
}

class FakeWindow;

class FakePane : public AutomationTerminal {
 public:
  FakePane(int n, std::weak_ptr<FakeWindow> window) : n(n), key_(keyOf(n)), window_(std::move(window)) {}
  const Uuid& paneKey() const override { return key_; }
  Uuid terminalID() const override { return idOf(n); }
  std::optional<std::string> alias() const override { return aliasText; }
  std::shared_ptr<AutomationWindow> terminalWindow() const override;
  bool hasSurface() const override { return surface; }
  int64_t foregroundPID() const override { return foreground; }
  std::optional<std::string> runningCommand() const override {
    return reportLate > 0 ? std::nullopt : command;
  }
  // Each look that finds the shell at its prompt brings the report nearer.
  bool waitsAtPrompt() const override {
    if (reportLate == 0) return false;
    --reportLate;
    return true;
  }

  // Typed at the pane's prompt: the shell integration reports `line`, run
  // by `pid` in the foreground.
  void runs(std::string line, int64_t pid) {
    command = std::move(line);
    foreground = pid;
  }

  int n;
  std::optional<std::string> aliasText;
  bool surface = true;
  int64_t foreground = 0;
  std::optional<std::string> command;
  // Looks at the pane that still find the shell at its prompt before the
  // report of the command arrives.
  mutable int reportLate = 0;

 private:
  Uuid key_;
  std::weak_ptr<FakeWindow> window_;
};

class FakeWindow : public AutomationWindow {
 public:
  std::vector<std::shared_ptr<AutomationTerminal>> terminals() const override {
    return {panes.begin(), panes.end()};
  }
  bool hasAttachedSheet() const override { return sheet.has_value() || otherSheet; }
  void beginSheet(const PermissionAlert& alert, std::function<void(int64_t)> completion) override {
    sheet = alert;
    completion_ = std::move(completion);
    ++sheetsShown;
  }
  void endSheet() override {
    sheet.reset();
    completion_ = nullptr;
  }
  // The user clicks a button of the sheet.
  void click(const std::string& title) {
    ASSERT_TRUE(sheet);
    auto found = std::find(sheet->buttons.begin(), sheet->buttons.end(), title);
    ASSERT_NE(found, sheet->buttons.end()) << title;
    auto completion = std::move(completion_);
    int64_t index = found - sheet->buttons.begin();
    sheet.reset();
    completion(index);
  }

  std::shared_ptr<FakePane> add(int n) {
    auto pane = std::make_shared<FakePane>(n, std::static_pointer_cast<FakeWindow>(shared_from_this()));
    pane->foreground = 1000 + n;
    panes.push_back(pane);
    return pane;
  }

  std::vector<std::shared_ptr<FakePane>> panes;
  std::optional<PermissionAlert> sheet;
  bool otherSheet = false;
  int sheetsShown = 0;

 private:
  std::function<void(int64_t)> completion_;
};

inline std::shared_ptr<AutomationWindow> FakePane::terminalWindow() const { return window_.lock(); }

struct Answered {
  TerminalQuery query;
  QueryCaller::Kind who;
  std::optional<Uuid> origin;
  bool once = false;
  bool changeAllowed = false;
  bool protectedKeys = false;
  std::optional<std::set<std::string>> readable;
  std::optional<OrvaneEvent::Actor> actor;
};

class FakeHost : public PermissionsHost {
 public:
  std::vector<std::shared_ptr<AutomationWindow>> terminalWindows() const override {
    return {windows.begin(), windows.end()};
  }
  std::shared_ptr<AutomationWindow> activeTerminalWindow() const override { return active; }
  std::vector<std::shared_ptr<AutomationPane>> previews() const override { return {}; }
  std::vector<TerminalRecord> queryRecords() const override {
    std::vector<TerminalRecord> records;
    for (const auto& window : windows)
      for (const auto& pane : window->panes) {
        TerminalRecord record;
        record.id = pane->terminalID();
        record.kind = "terminal";
        record.alias = pane->aliasText;
        records.push_back(record);
      }
    return records;
  }
  void answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin, bool once,
              bool changeAllowed, bool protectedKeys, std::shared_ptr<QueryConnection>,
              QueryCompletion completion) override {
    answered.push_back({query, caller.who.kind, origin, once, changeAllowed, protectedKeys,
                        controller ? controller->readable() : std::nullopt,
                        controller ? controller->actor() : std::nullopt});
    if (opensPane) windows.front()->add(opensPane);
    completion(result);
  }
  std::vector<SettingsImportResult::Change> settingsChanges(const std::string&) override { return changes; }
  void record(OrvaneEvent event, AutomationTerminal&, std::optional<OrvaneEvent::Actor> actor) override {
    event.actor = actor.value_or(OrvaneEvent::Actor::app());
    events.push_back(event);
  }
  void record(OrvaneEvent event, OrvaneEvent::Actor actor) override {
    event.actor = actor;
    events.push_back(event);
  }
  void permissionsChanged() override { ++changedCount; }
  void endEventStreams(std::optional<CallerIdentity::Run> run) override { endedStreams.push_back(run); }

  std::vector<std::shared_ptr<FakeWindow>> windows;
  std::shared_ptr<FakeWindow> active;
  std::vector<Answered> answered;
  std::vector<SettingsImportResult::Change> changes;
  std::vector<OrvaneEvent> events;
  std::vector<std::optional<CallerIdentity::Run>> endedStreams;
  QueryResult result = std::string("{\"done\":true}");
  int opensPane = 0;  // a pane number the next answers open
  int changedCount = 0;
  PermissionsController* controller = nullptr;
};

// Processes below the application, with runs that can exit.
struct FakeProcesses {
  std::map<int32_t, CallerIdentity::Process> table;
  std::set<int32_t> exited;
  int runLooks = 0;  // how often isRunning read the table

  void add(int32_t pid, int32_t parent, std::string executable, std::vector<std::string> arguments) {
    // Each in a process group of its own, as a shell's jobs are.
    table[pid] = {
        pid, parent, std::move(executable), std::move(arguments), 7000u + static_cast<uint64_t>(pid), {}, pid};
  }
  ProcessFacts facts() {
    ProcessFacts facts;
    facts.table = [this](int32_t pid) -> std::optional<CallerIdentity::Process> {
      auto found = table.find(pid);
      if (found == table.end() || exited.contains(pid)) return std::nullopt;
      return found->second;
    };
    facts.isRunning = [this](const CallerIdentity::Run& run) {
      ++runLooks;
      auto found = table.find(run.pid);
      return found != table.end() && !exited.contains(run.pid) && found->second.start == run.start;
    };
    facts.root = [this](int32_t below, int32_t from) -> std::optional<int32_t> {
      int32_t current = from;
      for (int i = 0; i < 64 && current > 1; ++i) {
        auto found = table.find(current);
        if (found == table.end()) return std::nullopt;
        if (found->second.parent == below) return current;
        current = found->second.parent;
      }
      return std::nullopt;
    };
    facts.app = kApp;
    facts.helperPath = "/opt/orvane/libexec/orvane/orvane";
    facts.installedShells = [] { return std::set<std::string>{}; };
    return facts;
  }
};

struct Fixture {
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::shared_ptr<TerminalSettings> settings = std::make_shared<TerminalSettings>("/usr/bin/ssh", "/d", "/k");
  FakeProcesses processes;
  std::shared_ptr<PermissionsController> controller;
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();

  explicit Fixture(PermissionsController::Place place = {}) {
    host->windows.push_back(window);
    host->active = window;
    window->add(1);
    window->add(2);
    // Pane 1 runs the shell 1001 with the tool 1501 (a program) in it;
    // pane 2 runs the shell 1002 with the companion typed at its prompt.
    processes.add(1001, kApp, "/bin/zsh", {"-zsh"});
    processes.add(1002, kApp, "/bin/zsh", {"-zsh"});
    processes.add(1501, 1001, "/opt/tool/tool", {"tool"});
    processes.add(1601, 1501, "/opt/orvane/libexec/orvane/orvane", {"orvane"});
    processes.add(1602, 1002, "/opt/orvane/libexec/orvane/orvane", {"orvane"});
    pane(1)->runs("tool --serve", 1501);
    pane(2)->runs("orvane list", 1602);
    controller = std::make_shared<PermissionsController>(std::move(place), settings, host, processes.facts());
    host->controller = controller.get();
  }

  std::shared_ptr<FakePane> pane(int n) const {
    for (const auto& p : window->panes)
      if (p->n == n) return p;
    return nullptr;
  }
  // The tool in pane 1, through the companion.
  QueryCaller tool() { return controller->identifyCaller(1601, QueryCaller::Route::socket, std::nullopt); }
  // The user at pane 2's prompt.
  QueryCaller user() { return controller->identifyCaller(1602, QueryCaller::Route::socket, std::nullopt); }

  std::optional<QueryResult> run(TerminalQuery query, QueryCaller caller) {
    auto result = std::make_shared<std::optional<QueryResult>>();
    controller->performTerminalQuery(std::move(query), std::move(caller), nullptr,
                                     [result](QueryResult r) { *result = std::move(r); });
    return *result;
  }
  // Starts a query that may wait for a question; the slot fills later.
  std::shared_ptr<std::optional<QueryResult>> start(TerminalQuery query, QueryCaller caller) {
    auto result = std::make_shared<std::optional<QueryResult>>();
    controller->performTerminalQuery(std::move(query), std::move(caller), nullptr,
                                     [result](QueryResult r) { *result = std::move(r); });
    return result;
  }
};

inline std::string idText(int n) { return TerminalID::string(idOf(n)); }

// A process that waits to be killed, pinned as a bus caller is; the fake
// table says what its ID names.
struct PinnedChild {
  pid_t pid = ::fork();
  std::optional<platform::BusCaller> pin;
  PinnedChild() {
    if (pid == 0) {
      for (;;) ::pause();
    }
    pin = platform::BusCaller::pin(pid);
  }
  ~PinnedChild() { exit(); }
  void exit() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

}  // namespace orvane::controller_test
