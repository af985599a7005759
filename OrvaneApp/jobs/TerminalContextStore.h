// The stack of contexts that programs in one terminal opened with context
// reports (shells, commands, remote hosts, containers), and for every shell
// of our own shell integration its running command, last result, prompt
// count and history. From these it answers which commands run, what the
// last one returned, where the terminal is and what the sidebar line says.
// A value type owned by the terminal's activity, used on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

class TerminalContextStore {
 public:
  static constexpr size_t capacity = 32;
  static constexpr size_t historyLimit = 32;

  struct Context {
    std::string id;
    std::map<std::string, std::string> fields;

    std::string type() const;
    std::optional<std::string> field(const std::string& key) const;
    // The 32 lowercase hex digits after `prefix`, when the id is exactly that.
    std::optional<std::string> nonce(std::string_view prefix) const;
    bool remoteShell() const;
    bool managedShell() const;
    friend bool operator==(const Context&, const Context&) = default;
  };

  struct Command {
    std::string id;
    std::optional<std::string> text;
    double started = 0;  // system uptime
    bool hadTasks = false;
    bool integratedChild = false;
    std::optional<std::string> directory;
    Date startedAt = kDistantPast;
    friend bool operator==(const Command&, const Command&) = default;
  };

  struct Result {
    std::optional<int> status;
    double duration = 0;
    std::optional<std::string> text;
    bool hadTasks = false;
    bool integratedChild = false;
    std::string id;
    std::optional<std::string> directory;
    Date finishedAt = kDistantPast;

    // A command that reported tasks, or a successful one that opened a
    // remote shell of ours, leaves its notification to those.
    bool shouldNotify() const { return status && !hadTasks && !(*status == 0 && integratedChild); }
    friend bool operator==(const Result&, const Result&) = default;
  };

  struct ShellState {
    std::optional<Command> command;
    std::optional<Result> result;
    int prompts = 0;
    std::vector<Result> history;  // oldest first
    friend bool operator==(const ShellState&, const ShellState&) = default;
  };

  struct Presentation {
    std::string headline;
    std::string detail;
    Date updatedAt = kDistantPast;
    bool running = false;
    bool failed = false;
    std::optional<std::string> program;
    friend bool operator==(const Presentation&, const Presentation&) = default;
  };

  struct RemoteHost {
    std::string host;
    std::optional<std::string> user;
    std::optional<std::string> cwd;
    friend bool operator==(const RemoteHost&, const RemoteHost&) = default;
  };

  struct FinishingCommand {
    std::optional<std::string> text;
    std::optional<std::string> directory;
    friend bool operator==(const FinishingCommand&, const FinishingCommand&) = default;
  };

  TerminalContextStore() = default;

  // True when the report was accepted and the store changed.
  bool receive(const std::optional<std::string>& action, const std::optional<std::string>& id,
               const std::optional<std::string>& metadata, Date at, double now);
  bool receive(const std::optional<std::string>& action, const std::optional<std::string>& id,
               const std::optional<std::string>& metadata, Date at) {
    return receive(action, id, metadata, at, systemUptime());
  }
  void reportTask();

  const std::vector<Context>& stack() const { return stack_; }
  Date updatedAt() const { return updatedAt_; }
  const std::map<std::string, ShellState>& shells() const { return shells_; }
  // One-shot outputs of the latest receive.
  const std::optional<Result>& completion() const { return completion_; }
  bool completionIsRemote() const { return completionIsRemote_; }
  const std::optional<Context>& repeatedPrompt() const { return repeatedPrompt_; }

  std::optional<Context> activeRemoteShell() const;
  std::optional<Context> activeLocalShell() const;
  bool hasRemoteShell() const;
  std::optional<Command> activeCommand() const;
  std::optional<Command> activeLocalCommand() const;
  std::vector<std::string> runningCommands() const;
  std::vector<Result> recentResults() const;
  std::optional<FinishingCommand> finishingLocalCommand(double within, Date at) const;
  static std::optional<std::string> program(std::string_view commandLine);

  // The sidebar's line about where the terminal is and what runs there.
  std::optional<Presentation> presentation() const;

  // Where a remote terminal is, and what the session shell allows.
  std::optional<RemoteHost> remoteHost() const;
  std::optional<std::string> remoteKind() const;
  bool showsRemoteOutput() const;
  std::optional<std::string> uploadDirectory() const;
  std::optional<std::string> sessionShellDirectory() const;
  bool linksReachSessionHost() const;

  static std::map<std::string, std::string> fields(std::string_view metadata);

  friend bool operator==(const TerminalContextStore&, const TerminalContextStore&) = default;

 private:
  bool start(const std::string& id, std::optional<size_t> present, std::string_view metadata,
             Date at, double now);
  bool end(const std::string& id, std::optional<size_t> present, std::string_view metadata,
           Date at, double now);
  void recordCommand(const Context& context, Date at, double now);
  void remove(size_t from);
  const ShellState* state(const Context& shell) const;
  std::optional<Context> sessionShell() const;
  std::optional<Context> idleSessionShell() const;

  std::vector<Context> stack_;
  Date updatedAt_ = kDistantPast;
  std::map<std::string, ShellState> shells_;
  std::optional<Result> completion_;
  bool completionIsRemote_ = false;
  std::optional<Context> repeatedPrompt_;
};

}  // namespace orvane
