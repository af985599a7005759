// One of the ten command launchers: a name, a shell command and an
// optional working directory, kept in user defaults ("terminalLaunchers",
// an array of records with those three texts). A slot whose fields are all
// empty is inactive; `problem` says why a launcher cannot be saved. Its
// launch request is made in launching (`launcherRequest`).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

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

  static std::vector<TerminalLauncher> emptySlots() { return std::vector<TerminalLauncher>(slotCount); }
  // Exactly ten slots: padded with empty ones, cut after the tenth.
  static std::vector<TerminalLauncher> load(const platform::UserDefaults* defaults);
  static void save(const std::vector<TerminalLauncher>& launchers, platform::UserDefaults* defaults);

  friend bool operator==(const TerminalLauncher&, const TerminalLauncher&) = default;
};

}  // namespace orvane
