/*
 * Builds a launch request from a launcher with free functions: the short form fills in the account
 * shell and home folder, and the long one takes both from its caller. Faults in the launcher or
 * shell end the work before an ID is made. The request then carries a bash script that runs the
 * shell, reports the result under that ID and exits with the shell's status.
 */
#include "OrvaneApp/launch/TerminalLauncherRequest.h"

#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"

namespace orvane {

std::string launcherScript(const std::string& runLine, const std::string& completionID) {
  // Order matters: the trap must be set before runLine, or Ctrl-C could end this bash with no
  // report, and $? must be read straight after it. The printf turns \033 and \007 into the escape
  // and bell bytes that frame the sequence.
  const std::string lines[] = {
      "trap ':' INT QUIT",
      runLine,
      "orvane_launcher_status=$?",
      "if [ \"$orvane_launcher_status\" -eq 0 ]; then",
      "    printf '\\033]7501;state=done:id=" + completionID + "\\007'",
      "else",
      "    printf '\\r\\nLauncher exited with status %s.\\r\\n' \"$orvane_launcher_status\"",
      "    printf '\\033]7501;state=error:id=" + completionID + "\\007'",
      "fi",
      "exit \"$orvane_launcher_status\"",
  };
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

std::expected<TerminalLaunchRequest, TerminalLaunchFailure> launcherRequest(
    const TerminalLauncher& launcher, const StartupShell& shell,
    const std::optional<std::string>& inheritedDirectory) {
  return launcherRequest(launcher, shell, inheritedDirectory, StartupShell::accountShell(),
                         WorkingDirectoryStore::homeFolder());
}

std::expected<TerminalLaunchRequest, TerminalLaunchFailure> launcherRequest(
    const TerminalLauncher& launcher, const StartupShell& shell,
    const std::optional<std::string>& inheritedDirectory, const std::string& accountShell,
    const std::filesystem::path& home) {
  if (auto fault = launcher.problem(home)) return std::unexpected(TerminalLaunchFailure(std::move(*fault)));
  // problem() passes an empty slot, hence this second check.
  if (launcher.isEmpty()) return std::unexpected(TerminalLaunchFailure("This launcher is empty."));
  if (auto fault = shell.problem()) return std::unexpected(TerminalLaunchFailure(std::move(*fault)));
  std::string completionID = "launcher/";
  for (char c : SessionUUID::random().text())
    if (c != '-') completionID.push_back(c);
  const std::string runLine = StartupShell::quote(shell.path.value_or(accountShell)) + " " + shell.arguments +
                              " -l -i -c " + Shell::quote(launcher.command);
  TerminalLaunchRequest request;
  if (!launcher.directory.empty()) {
    request.directory = launcher.directory;
  } else if (inheritedDirectory && WorkingDirectoryStore::isAvailable(*inheritedDirectory)) {
    request.directory = inheritedDirectory;
  }
  // The script reads completionID, so it must be built before the move below.
  request.arguments =
      std::vector<std::string>{"/bin/bash", "--noprofile", "--norc", "-c", launcherScript(runLine, completionID)};
  request.launcherCompletionID = std::move(completionID);
  return request.validated(std::nullopt, home.string());
}

}  // namespace orvane
