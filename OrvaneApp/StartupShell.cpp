/*
 * Finds the shells a user can pick for new terminals, validates a chosen one and keeps the choice
 * in user defaults. Candidates come from a shells file and a fixed list of package folders, and
 * pass through a replaceable executable check that problem() uses as well. save() stores without
 * calling problem(), so that check belongs to the caller. Whatever save() leaves out, load() reads
 * back as no path or empty arguments.
 */
#include "OrvaneApp/StartupShell.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "OrvaneApp/Typography.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

constexpr std::array<std::string_view, 3> kPackageFolders = {"/opt/homebrew/bin", "/usr/local/bin",
                                                             "/run/current-system/sw/bin"};
constexpr std::array<std::string_view, 6> kPackageShellNames = {"zsh", "bash",   "fish",
                                                                "nu",  "elvish", "xonsh"};
constexpr std::array<std::string_view, 4> kIntegratedShells = {"zsh", "fish", "elvish", "nu"};

// U+000A to U+000D, U+0085, U+2028 and U+2029 in UTF-8.
bool hasLineBreak(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the
    // comparisons below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x0a && c <= 0x0d) return true;
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return true;
    // U+2028 is the bytes e2 80 a8. The length test keeps a sequence cut off at the end of the
    // text from being read past it.
    if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
      const auto last = static_cast<unsigned char>(text[i + 2]);
      if (last == 0xa8 || last == 0xa9) return true;
    }
  }
  return false;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string StartupShell::accountShell() {
  if (const char* shell = std::getenv("SHELL"); shell && *shell) return shell;
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  // The strings in the entry live in the local buffer, so the result is copied into a std::string
  // on return. A failed lookup or an empty shell field falls through to the fixed path.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_shell &&
      *found->pw_shell)
    return found->pw_shell;
  // Every Linux system has this one; zsh often is not installed.
  return "/bin/sh";
}

std::string StartupShell::name(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::span<const std::string> StartupShell::packageShells() {
  // Built once, on the first call, and kept for the program's lifetime, so the returned span stays
  // valid. Three folders times six names give 18 paths.
  static const std::vector<std::string> shells = [] {
    std::vector<std::string> paths;
    for (auto folder : kPackageFolders)
      for (auto shell : kPackageShellNames) paths.push_back(std::string(folder) + "/" + std::string(shell));
    return paths;
  }();
  return shells;
}

bool StartupShell::isExecutableFile(const std::string& path) {
  struct stat info {};
  // Folders are ruled out first because on a folder the X_OK permission means it may be searched,
  // not run.
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> StartupShell::installed(const std::string& shellsFile,
                                                 const ExecutableCheck& isExecutable,
                                                 std::span<const std::string> extra) {
  std::vector<std::string> candidates;
  const std::string text = readFile(shellsFile);
  std::string_view rest = text;
  while (!rest.empty()) {
    // The last line may lack a newline; find() then returns npos and min() takes the rest of the
    // text. Capping the prefix at the size below ends the loop there.
    const size_t end = std::min(rest.find('\n'), rest.size());
    const auto line = Typography::trimmed(rest.substr(0, end));
    // Comments, blank lines and relative names do not start with a slash and drop out here.
    if (line.starts_with('/')) candidates.emplace_back(line);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  candidates.insert(candidates.end(), extra.begin(), extra.end());

  std::vector<std::string> shells;
  for (auto& candidate : candidates) {
    // Checked before the move below, and against accepted paths only, so the first place in the
    // list wins.
    if (std::find(shells.begin(), shells.end(), candidate) != shells.end()) continue;
    if (isExecutable(candidate)) shells.push_back(std::move(candidate));
  }
  return shells;
}

bool StartupShell::hasIntegration(std::string_view path) {
  // Apart from bash, the name alone decides, so the folder does not matter. For bash the exact
  // path /bin/bash is the one refused.
  const std::string shell = name(path);
  // The engine leaves the system's own bash alone.
  if (shell == "bash") return path != "/bin/bash";
  return std::find(kIntegratedShells.begin(), kIntegratedShells.end(), shell) != kIntegratedShells.end();
}

std::optional<std::string> StartupShell::problem(const ExecutableCheck& isExecutable) const {
  // Options are checked even when no path is chosen, because they apply to the account's shell
  // too.
  if (hasLineBreak(arguments)) return "Startup options must be on one line.";
  if (!path) return std::nullopt;
  if (!path->starts_with('/')) return "Choose a shell by its full path.";
  if (isExecutable(*path)) return std::nullopt;
  return *path + " is not an executable file. New terminals would not start.";
}

StartupShell StartupShell::load(const platform::UserDefaults* defaults) {
  StartupShell shell;
  if (!defaults) return shell;
  // An empty stored path counts as none, which selects the account's shell.
  if (auto path = defaults->string(pathKey); path && !path->empty()) shell.path = std::move(*path);
  shell.arguments = defaults->string(argumentsKey).value_or("");
  return shell;
}

void StartupShell::save(platform::UserDefaults& defaults) const {
  // Absent values remove their key, so saving a default shell also wipes an earlier choice.
  if (path)
    defaults.set(pathKey, *path);
  else
    defaults.remove(pathKey);
  if (arguments.empty())
    defaults.remove(argumentsKey);
  else
    defaults.set(argumentsKey, arguments);
}

void StartupShell::reset(platform::UserDefaults& defaults) {
  defaults.remove(pathKey);
  defaults.remove(argumentsKey);
}

}  // namespace orvane
