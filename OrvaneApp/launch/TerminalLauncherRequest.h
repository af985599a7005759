// The launch request of a command launcher: it runs the command in an
// interactive login shell of the user's choice and reports through OSC
// 7501 whether it succeeded.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "OrvaneApp/base/TerminalLaunchFailure.h"
#include "OrvaneApp/launch/TerminalLaunchRequest.h"

namespace orvane {

struct StartupShell;
struct TerminalLauncher;

// In the launcher's directory, else `inheritedDirectory` when usable.
std::expected<TerminalLaunchRequest, TerminalLaunchFailure> launcherRequest(
    const TerminalLauncher& launcher, const StartupShell& shell,
    const std::optional<std::string>& inheritedDirectory);
// The same with the account shell and home folder given.
std::expected<TerminalLaunchRequest, TerminalLaunchFailure> launcherRequest(
    const TerminalLauncher& launcher, const StartupShell& shell,
    const std::optional<std::string>& inheritedDirectory, const std::string& accountShell,
    const std::filesystem::path& home);
// The script of launcherRequest(), reporting under `completionID`.
std::string launcherScript(const std::string& runLine, const std::string& completionID);

}  // namespace orvane
