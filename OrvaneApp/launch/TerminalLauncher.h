// One of the ten command launchers: a name, a shell command and an
// optional working directory, kept in user defaults ("terminalLaunchers",
// an array of records with those three texts). A slot whose fields are all
// empty is inactive; `problem` says why a launcher cannot be saved.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

struct StartupShell;
struct TerminalLaunchRequest;

namespace platform {
class UserDefaults;
}

struct TerminalLauncher {
  static constexpr std::string_view storageKey = "terminalLaunchers";
  static constexpr size_t slotCount = 10;

  std::string name;
  std::string command;
  std::string directory;

  bool isEmpty() const { return name.empty() && command.empty() && directory.empty(); }
  // The first problem, or none; "~" expands to `home`.
  std::optional<std::string> problem(const std::filesystem::path& home) const;
  // With the process's home folder.
  std::optional<std::string> problem() const;

  bool isConfigured() const { return !isEmpty() && !problem(); }

  // The request that runs the command in an interactive login shell of
  // the user's choice and reports through OSC 7501 whether it succeeded;
  // the launcher's directory, else `inheritedDirectory` when usable.
  std::expected<TerminalLaunchRequest, TerminalLaunchFailure> request(
      const StartupShell& shell, const std::optional<std::string>& inheritedDirectory) const;
  // The same with the account shell and home folder given.
  std::expected<TerminalLaunchRequest, TerminalLaunchFailure> request(
      const StartupShell& shell, const std::optional<std::string>& inheritedDirectory,
      const std::string& accountShell, const std::filesystem::path& home) const;
  // The script of request(), reporting under `completionID`.
  static std::string script(const std::string& runLine, const std::string& completionID);

  static std::vector<TerminalLauncher> emptySlots() { return std::vector<TerminalLauncher>(slotCount); }
  // Exactly ten slots: padded with empty ones, cut after the tenth.
  static std::vector<TerminalLauncher> load(const platform::UserDefaults* defaults);
  static void save(const std::vector<TerminalLauncher>& launchers, platform::UserDefaults* defaults);

  friend bool operator==(const TerminalLauncher&, const TerminalLauncher&) = default;
};

}  // namespace orvane
