// A request to open one terminal: in which folder, in which workspace or
// beside which pane, with which alias, running which command. Every route
// (the launch event, the Files service, launchers) validates through
// validated(), so that all refuse the same inputs with the same sentences.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/PanePlacement.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

struct QueryCaller;

struct TerminalLaunchRequest {
  // In a placement, the terminal that sent the request.
  static constexpr std::string_view here = ".";

  std::optional<std::string> directory;
  std::optional<std::string> workspace;               // a name or an identifier
  std::optional<std::vector<std::string>> arguments;  // the program, then its arguments
  std::optional<std::string> alias;
  std::optional<std::string> ifExisting;  // only "focus"
  bool newWorkspace = false;
  std::optional<std::string> launcherCompletionID;
  std::optional<PanePlacement> place;
  bool focus = false;
  std::optional<Uuid> source;

  // The normalised copy (alias and workspace trimmed, the directory made
  // absolute and standardised), or the first fault with code -1700. A
  // relative directory needs a base; "~" is `home`.
  std::expected<TerminalLaunchRequest, TerminalLaunchFailure> validated(
      const std::optional<std::string>& base, const std::string& home) const;
  // With the process's home folder.
  std::expected<TerminalLaunchRequest, TerminalLaunchFailure> validated(
      const std::optional<std::string>& base = std::nullopt) const;

  // The request as `caller` may send it: from the caller's live terminal
  // when it runs in one; a source it names itself holds only for a caller
  // outside every pane, so a program cannot speak for another pane.
  TerminalLaunchRequest sourcedBy(const QueryCaller& caller) const;

  // A bash without profile or rc files that execs the program with its
  // arguments unchanged; none without arguments.
  std::optional<std::string> surfaceCommand() const;

  // "@" and a valid alias, or 4 to 32 hexadecimal digits once hyphens are
  // removed and case is lowered. "." is the callers' to accept.
  static bool isPaneReference(std::string_view text);

  friend bool operator==(const TerminalLaunchRequest&, const TerminalLaunchRequest&) = default;
};

// The Files service's requests for the folders the desktop hands over:
// one new workspace per distinct folder, validated, in the order given.
std::expected<std::vector<TerminalLaunchRequest>, TerminalLaunchFailure> filesWorkspaceRequests(
    const std::vector<std::string>& paths);

}  // namespace orvane
