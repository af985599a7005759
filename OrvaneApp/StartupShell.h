// The shell new terminals start: a chosen full path (none is the account's
// own shell) and startup options in shell syntax. It is kept in user
// defaults, checked before it is stored, and knows which installed shells
// the settings offer and which of them take the engine's shell
// integration without help.
#pragma once

#include <functional>
#include <optional>
#include <span>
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

  // Whether a path names an existing file, not a folder, that the user may
  // run.
  using ExecutableCheck = std::function<bool(const std::string& path)>;

  std::optional<std::string> path;
  std::string arguments;

  // SHELL when set, else the user database's login shell, else /bin/sh.
  static std::string accountShell();
  static std::string name(std::string_view path);
  // The package managers' folders joined with each shell they install.
  static std::span<const std::string> packageShells();
  static bool isExecutableFile(const std::string& path);
  // The absolute lines of the shells file, then `extra`, each executable
  // path once at its first place. A missing file reads as empty.
  static std::vector<std::string> installed(
      const std::string& shellsFile = std::string(StartupShell::shellsFile),
      const ExecutableCheck& isExecutable = isExecutableFile,
      std::span<const std::string> extra = packageShells());
  static bool hasIntegration(std::string_view path);

  // The sentence that refuses the shell, if any.
  std::optional<std::string> problem(const ExecutableCheck& isExecutable = isExecutableFile) const;

  static StartupShell load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults& defaults) const;
  static void reset(platform::UserDefaults& defaults);

  friend bool operator==(const StartupShell&, const StartupShell&) = default;
};

}  // namespace orvane
