/*
 * Turns the stored choice of shell into the command line that a new terminal runs. load and save
 * map the two fields to two user defaults keys, where a missing key stands for no choice. For a
 * new terminal, usableCommand asks problem first, then hands accountShell's answer to command,
 * which quotes the path and appends the options. The listing functions offer shells to choose from
 * and apply the same executable file test as problem does.
 */
#include "OrvaneApp/settings/model/StartupShell.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

#include "OrvaneApp/base/QueryCodec.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

// Bytes of a UTF-8 character outside ASCII fail this test, so a path with an accented letter gets
// quoted.
bool isPlainWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.' || c == '/' || c == '_';
}

// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028 and
// U+2029, as UTF-8.
bool hasLineBreak(std::string_view text) {
  if (text.find_first_of("\n\v\f\r") != std::string_view::npos) return true;
  for (std::string_view mark : {"\u0085", "\u2028", "\u2029"})
    if (text.find(mark) != std::string_view::npos) return true;
  return false;
}

bool isExecutableFile(const std::string& path) {
  std::error_code error;
  // Directories are refused here because they usually carry the execute bit too, which means
  // search permission, and would pass the access check below.
  if (!std::filesystem::exists(path, error) || std::filesystem::is_directory(path, error)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

// The login shell of the account database, else one every Debian system has.
std::string accountEntryShell() {
  // The strings that entry points to live in buffer, so the shell is copied into the returned
  // string before buffer goes away.
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_shell != nullptr && *found->pw_shell == '/' && isExecutableFile(found->pw_shell))
    return found->pw_shell;
  // Every Debian system has it; zsh is not part of a base system.
  return "/bin/sh";
}

}  // namespace

StartupShell StartupShell::load(const platform::UserDefaults* defaults) {
  StartupShell shell;
  if (defaults == nullptr) return shell;
  // An empty stored path counts as no path, so the account's shell is used and command never sees
  // an empty program name.
  if (auto path = defaults->string(pathKey); path && !path->empty()) shell.path = std::move(path);
  shell.arguments = defaults->string(argumentsKey).value_or("");
  return shell;
}

// Each absent or empty field removes its key, so going back to the default leaves no stale value
// for load to find. Options made of blanks only are not empty and are stored as they are.
void StartupShell::save(platform::UserDefaults& defaults) const {
  if (path)
    defaults.set(pathKey, *path);
  else
    defaults.remove(pathKey);
  if (!arguments.empty())
    defaults.set(argumentsKey, arguments);
  else
    defaults.remove(argumentsKey);
}

void StartupShell::reset(platform::UserDefaults& defaults) {
  defaults.remove(pathKey);
  defaults.remove(argumentsKey);
}

// Holds under the same condition that makes command return none; the two must change together.
bool StartupShell::isAutomatic() const { return !path && QueryText::trimmedBlanks(arguments).empty(); }

std::string StartupShell::accountShell() {
  // A SHELL that names no program (a shell since removed, a file without
  // the execute bit) would end every terminal started through it at once:
  // the account's own shell starts in its place, and standard error says
  // so once.
  if (const char* shell = std::getenv("SHELL"); shell != nullptr && *shell != '\0') {
    // The variable is checked again on each call; the flag below limits only the message, not the
    // fallback.
    if (*shell == '/' && isExecutableFile(shell)) return shell;
    static std::once_flag said;
    std::call_once(said, [shell] {
      std::fprintf(stderr, "Orvane: SHELL is %s, which is not an executable file; terminals start %s in its place\n",
                   shell, accountEntryShell().c_str());
    });
  }
  return accountEntryShell();
}

// Only the shell's path is quoted. The options go in as typed, so that several words stay several
// words: the path /opt/my shells/zsh with -l gives "/opt/my shells/zsh" -l.
std::optional<std::string> StartupShell::command(std::string_view accountShell) const {
  const std::string options = QueryText::trimmedBlanks(arguments);
  if (!path && options.empty()) return std::nullopt;
  std::string shell = path ? *path : std::string(accountShell);
  if (!std::all_of(shell.begin(), shell.end(),
                   [](char c) { return isPlainWordByte(static_cast<unsigned char>(c)); }))
    shell = quote(shell);
  if (options.empty()) return shell;
  return shell + " " + options;
}

// The line break test comes before the path test, so it also covers options given for the
// account's shell. With no path there is nothing more to check, since accountShell tests its own
// candidates.
std::optional<std::string> StartupShell::problem() const {
  if (hasLineBreak(arguments)) return "Startup options must be on one line.";
  if (!path) return std::nullopt;
  if (!path->starts_with('/')) return "Choose a shell by its full path.";
  if (isExecutableFile(*path)) return std::nullopt;
  return *path + " is not an executable file. New terminals would not start.";
}

std::optional<std::string> StartupShell::usableCommand() const {
  if (problem()) return std::nullopt;
  return command(accountShell());
}

std::string StartupShell::quote(std::string_view word) {
  std::string out = "\"";
  for (char c : word) {
    // These four characters keep a special meaning inside double quotes in a POSIX shell: a$b
    // becomes "a\$b".
    if (c == '"' || c == '\\' || c == '$' || c == '`') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::vector<std::string> StartupShell::installed(const std::filesystem::path& shellsFile,
                                                 const std::vector<std::string>& extra) {
  std::vector<std::string> candidates;
  std::ifstream file(shellsFile);
  std::string line;
  // A file that cannot be opened ends this loop at once, which leaves just the extra paths.
  while (std::getline(file, line)) {
    std::string entry = QueryText::trimmed(line);
    // Asking for a leading slash drops comments, empty lines and relative names in one test.
    if (entry.starts_with('/')) candidates.push_back(std::move(entry));
  }
  candidates.insert(candidates.end(), extra.begin(), extra.end());
  std::vector<std::string> kept;
  for (std::string& candidate : candidates) {
    // Duplicates are found by comparing text, so two different paths to one program are both kept.
    // The first place a path appears decides its position.
    if (std::find(kept.begin(), kept.end(), candidate) != kept.end() || !isExecutableFile(candidate))
      continue;
    kept.push_back(std::move(candidate));
  }
  return kept;
}

std::vector<std::string> StartupShell::installed() { return installed(shellsFile, packageShells()); }

const std::vector<std::string>& StartupShell::packageShells() {
  static const std::vector<std::string> shells = [] {
    std::vector<std::string> paths;
    // The folder is the outer loop, so the six shells of one folder stay together before the next
    // folder starts.
    for (std::string_view folder : {"/opt/homebrew/bin", "/usr/local/bin", "/run/current-system/sw/bin"})
      for (std::string_view shell : {"zsh", "bash", "fish", "nu", "elvish", "xonsh"})
        paths.push_back(std::string(folder) + "/" + std::string(shell));
    return paths;
  }();
  return shells;
}

// Every bash of this desktop takes the engine's integration, the system's
// own in /bin among them.
bool StartupShell::hasIntegration(std::string_view path) {
  // Only the last part of the path is compared, without a look at the file: sh and xonsh give
  // false wherever they are.
  const std::string shell = name(path);
  return shell == "bash" || shell == "zsh" || shell == "fish" || shell == "elvish" || shell == "nu";
}

std::string StartupShell::name(std::string_view path) {
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.remove_suffix(1);
  const size_t slash = trimmed.rfind('/');
  // A lone slash is returned whole, since cutting after it would leave an empty name. With
  // trailing slashes gone, /usr/bin/zsh/ gives zsh.
  if (slash == std::string_view::npos || trimmed.size() == 1) return std::string(trimmed);
  return std::string(trimmed.substr(slash + 1));
}

}  // namespace orvane
