// The user's choice of shell for new terminals: a full path, or the
// account's own shell, with extra options on one line. Kept in user
// defaults under two keys; also lists the shells the settings offer and
// says which get shell integration without setup.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

namespace platform {
class UserDefaults;
}

struct StartupShell {
  static constexpr std::string_view pathKey = "startupShellPath";
  static constexpr std::string_view argumentsKey = "startupShellArguments";
  static constexpr std::string_view shellsFile = "/etc/shells";

  std::optional<std::string> path;  // none: the account's shell
  std::string arguments;

  static StartupShell load(const platform::UserDefaults* defaults);
  // Stores what it is given: callers check problem() first.
  void save(platform::UserDefaults& defaults) const;
  static void reset(platform::UserDefaults& defaults);

  bool isAutomatic() const;
  // $SHELL when it names an executable file by its full path, else the
  // account database's login shell, else /bin/sh.
  static std::string accountShell();
  // The command line for a new terminal's surface; none for the automatic
  // choice, which leaves the engine its default program.
  std::optional<std::string> command(std::string_view accountShell) const;
  std::optional<std::string> problem() const;
  // What a new terminal's surface runs: command() with the account shell
  // when there is no problem.
  std::optional<std::string> usableCommand() const;

  // Backslashes before " \ $ ` and the whole in double quotes.
  static std::string quote(std::string_view word);
  // The shells file's absolute entries, then `extra`, each executable file
  // once, in that order.
  static std::vector<std::string> installed(const std::filesystem::path& shellsFile,
                                            const std::vector<std::string>& extra);
  static std::vector<std::string> installed();
  static const std::vector<std::string>& packageShells();
  static bool hasIntegration(std::string_view path);
  static std::string name(std::string_view path);

  friend bool operator==(const StartupShell&, const StartupShell&) = default;
};

}  // namespace orvane
