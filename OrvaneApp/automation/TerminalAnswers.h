// The automation verbs about terminals: the list of panes and workspaces,
// a terminal's text, focus and alias, typing at its prompt and its recent
// commands, its SSH session, port forwards and file copies, and its
// screenshot. Each query finds its terminal among the registry's records
// and then the live view; what the answers need of the application comes
// through the callbacks its maker sets. Main thread only.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/TerminalCommandContext.h"
#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/automation/WorkspaceRecord.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/base/TerminalRecord.h"
#include "OrvaneApp/ui/PaneFacts.h"

namespace orvane {

class DelegatePane;
class TerminalView;
class WindowRegistry;

class TerminalAnswers {
 public:
  TerminalAnswers(WindowRegistry& windows, std::string sshPath)
      : windows_(windows), sshPath_(std::move(sshPath)) {}
  TerminalAnswers(const TerminalAnswers&) = delete;
  TerminalAnswers& operator=(const TerminalAnswers&) = delete;

  // Brings the application forward, ignoring other applications.
  std::function<void()> activate;
  // Sets, changes or clears a pane's alias.
  std::function<std::expected<void, TerminalAlias::Refusal>(std::optional<std::string>, DelegatePane&)>
      setAlias;
  // Opens an agent channel over the terminal's new SSH session.
  std::function<void(TerminalView&, const std::string& token, const std::string& host)> setUpAgentChannel;

  // The verbs a terminal answers; `source` is the caller's own pane, if
  // any. Screenshots, copies and forwards complete later; so do reads of
  // the text, once the output the program wrote before the query is
  // applied.
  void perform(const TerminalQuery& query, const std::optional<std::string>& source,
               QueryCompletion completion);
  QueryResult perform(const TerminalQuery& query, const std::optional<std::string>& source);
  void screenshot(const TerminalQuery& query, QueryCompletion completion);

  // The list verb and the workspace records it lists.
  QueryResult list(const TerminalQuery& query, const std::vector<TerminalRecord>& records) const;
  std::vector<WorkspaceRecord> workspaceRecords() const;

  // Upload and download: the paths the copy produced, or its failure.
  void copy(const TerminalQuery& query, TerminalView& target, TerminalCopyDone completion);

  // Text insertion and command history.
  static QueryFailure outputUnavailable();
  // The first digits by which messages name a pane.
  static std::string displayPrefix(const Uuid& id);
  std::expected<void, QueryFailure> insert(std::string_view text, TerminalView& view,
                                           const TerminalRecord& record, bool run);
  std::expected<TerminalCommandList, QueryFailure> recentCommands(int64_t count, TerminalView& view,
                                                                  const TerminalRecord& record);
  struct CompletedCommand {
    std::string input;
    int64_t position = 0;
  };
  std::expected<std::vector<CompletedCommand>, QueryFailure> completedCommands(int64_t count,
                                                                               TerminalView& view);
  static std::string commandText(std::string_view bytes, bool styled);
  struct CommandDetails {
    std::string command;
    std::optional<int64_t> exitCode;
    std::optional<uint64_t> durationMs;
    std::optional<std::string> finishedAt;
    std::optional<std::string> workingDirectory;
  };
  CommandDetails commandDetails(int64_t at, const std::string& displayed, const TerminalView& view) const;
  static QueryFailure noCommand(int64_t at, const TerminalRecord& record);
  QueryResult commandContext(const TerminalQuery& query, TerminalView& view, const TerminalRecord& record);

  // The live view of a record; a not-found failure when it closed
  // meanwhile or has no engine surface yet.
  std::expected<std::shared_ptr<TerminalView>, QueryFailure> liveTerminal(const TerminalRecord& record) const;

 private:
  // The record and view a terminal query names.
  std::expected<std::pair<TerminalRecord, std::shared_ptr<TerminalView>>, QueryFailure> queryTerminal(
      const TerminalQuery& query, const std::vector<TerminalRecord>& records) const;

  // Answers a read of a terminal's text once the output before it is in.
  void afterOutput(const TerminalQuery& query, const std::optional<std::string>& source,
                   QueryCompletion completion);

  WindowRegistry& windows_;
  std::string sshPath_;
  // What a late answer holds to learn whether the answers still exist.
  std::shared_ptr<TerminalAnswers*> self_ = std::make_shared<TerminalAnswers*>(this);
};

}  // namespace orvane
