// Plain values that panes hand the delegate for its session, close-history
// and automation commands: what a pane shows, and what a terminal's shell
// integration knows about its prompt and commands. The live views fill
// them; tests fill them by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/ForwardTarget.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/TerminalLaunchFailure.h"
#include "OrvaneApp/base/TerminalRecord.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

// The session's and the automation model's forms of one identifier.
inline Uuid queryUuid(const SessionUUID& id) { return Uuid{id.bytes}; }
inline SessionUUID sessionUUID(const Uuid& id) { return SessionUUID{id.bytes}; }

// One port forward of a terminal's SSH session.
struct PaneForward {
  ForwardTarget target;
  int64_t localPort = 0;
};

// What a pane's record is made from. The alias comes from the pane itself.
struct PaneFacts {
  Uuid id;
  Uuid key;  // what a caller's readable set names
  bool preview = false;
  std::string title;
  // Terminals: the view's working directory (possibly empty).
  std::optional<std::string> workingDirectory;
  bool commandRunning = false;
  std::optional<TerminalRemoteHost> remote;
  // Only filled while the terminal has a live SSH control socket.
  std::vector<PaneForward> forwards;
  bool sharedConnection = false;
  std::optional<std::string> agentChannel;
  std::optional<std::string> url;  // previews: the address as absolute text
};

// Where the cursor of a terminal is, as its shell integration tells.
struct TerminalInputState {
  bool atPrompt = false;
  bool bracketedPaste = false;
};

// One command read back from the terminal's prompts and outputs.
struct TerminalCommandRead {
  bool found = false;
  bool truncated = false;
  std::string command;  // bytes as the engine gives them
  std::string output;
};

// Where a terminal's files live: a local shell's current directory, or
// the host of its SSH session.
struct TerminalCopyEndpoint {
  bool remote = false;
  std::string directory;  // local shells
};

// Where a copy to or from a terminal ended: the paths it produced, or why
// it failed (a query's failure).
using TerminalCopyDone = std::function<void(std::expected<std::vector<std::string>, TerminalLaunchFailure>)>;

// A result that the shell or a program reported for a command.
struct TerminalCommandResult {
  std::optional<std::string> text;
  std::optional<int> status;
  double duration = 0;  // seconds
  std::chrono::system_clock::time_point finishedAt;
  std::optional<std::string> directory;
};

// The last command of the terminal's metadata.
struct TerminalLastCommand {
  std::optional<int> exitCode;
  uint64_t durationMs = 0;
  std::chrono::system_clock::time_point finishedAt;
};

}  // namespace orvane
