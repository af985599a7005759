/*
 * Works out from /proc which program a process is, under which name to show it, and whether a
 * process group is an idle shell or runs a remote client. For a pid, identity() takes the name of
 * the executable file and the command line, then lets the arguments replace names that say little,
 * such as a version number or an interpreter. The functions that take names or argument lists hold
 * the rules, and the pid versions gather their input. Processes can vanish at any moment, so a
 * failed read gives an empty or false result, or skips that process in a scan.
 */
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <ranges>

#include "OrvaneApp/base/ProcessArguments.h"
#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {
namespace {

// Names without a version and in lower case; isInterpreter() brings its input into that form
// before the lookup.
const std::set<std::string>& interpreters() {
  static const std::set<std::string> names{"node", "bun", "deno", "python", "ruby", "perl"};
  return names;
}

const std::map<std::string, std::string>& displayNames() {
  static const std::map<std::string, std::string> names{
      {"claude", "Claude"}, {"claude-code", "Claude"}, {"codex", "Codex"}, {"gemini", "Gemini"},
      {"opencode", "OpenCode"}, {"qwen", "Qwen"}, {"kimi", "Kimi"}, {"cline", "Cline"},
  };
  return names;
}

// Script names that say nothing about the program.
const std::set<std::string>& genericScripts() {
  static const std::set<std::string> names{"index", "main", "cli", "app", "server", "run", "start", "bin"};
  return names;
}

// Packages whose name differs from their command, keyed in lower case and without scope or
// version.
const std::map<std::string, std::string>& packageCommands() {
  static const std::map<std::string, std::string> names{
      {"claude-code", "claude"}, {"gemini-cli", "gemini"}, {"opencode-ai", "opencode"},
      {"pi-coding-agent", "pi"}, {"qwen-code", "qwen"},    {"kimi-cli", "kimi"},
  };
  return names;
}

constexpr std::array<std::string_view, 3> kPackageRunners{"npx", "bunx", "pnpx"};

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Empty pieces are dropped, so "/a//b" gives "a" and "b". The views point into the given text,
// which must outlive them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (auto piece : text | std::views::split(separator)) {
    if (!piece.empty()) out.emplace_back(piece.begin(), piece.end());
  }
  return out;
}

// A dot at the very start does not begin an extension: "cli.js" has "js", ".profile" has none.
std::string_view pathExtension(std::string_view component) {
  auto dot = component.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view{} : component.substr(dot + 1);
}

std::string_view withoutExtension(std::string_view component) {
  auto dot = component.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? component : component.substr(0, dot);
}

bool recognised(std::string_view name) { return TerminalProcessIdentity::isRecognized(name); }

std::optional<std::string> readLink(const std::string& path) {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  // readlink cuts a long target short without an error, so a completely filled buffer is treated
  // as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::nullopt;
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// Reads until the end instead of asking for the size first, since files under /proc commonly
// report a size of zero.
std::optional<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char chunk[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  ::close(fd);
  if (n < 0) return std::nullopt;
  return out;
}

// The fields of /proc/PID/stat after the name, which may itself hold ")".
std::vector<std::string_view> statFields(const std::string& stat) {
  // Searching from the end finds the bracket that closes the name. In the result, index 0 is the
  // state, 1 the parent and 2 the process group.
  auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  return pieces(std::string_view(stat).substr(close + 1), ' ');
}

std::optional<int64_t> number(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12a" is refused, which also lets the scans skip the entries
  // of /proc that are not processes.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

constexpr std::string_view kDeletedSuffix = " (deleted)";

}  // namespace

const std::set<std::string>& TerminalProcessIdentity::shells() { return ProcessArguments::shells(); }

const std::vector<std::string>& TerminalProcessIdentity::remoteClients() {
  static const std::vector<std::string> names{"ssh", "mosh", "mosh-client", "et"};
  return names;
}

const std::set<std::string>& TerminalProcessIdentity::scriptShells() {
  static const std::set<std::string> names{"sh", "bash", "zsh", "dash", "ksh"};
  return names;
}

// The kernel writes " (deleted)" after the path of a file that was removed
// or replaced since (a program updated while it runs), which is still the
// program it started as; a file that is named so is told apart by being
// that very file.
std::optional<std::string> TerminalProcessIdentity::executablePath(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  auto path = readLink(link);
  if (!path || !path->ends_with(kDeletedSuffix)) return path;
  struct stat running {
  }, named{};
  // The link under /proc reaches the running file even after its removal, while the path is looked
  // up afresh by name. Equal device and inode mean that the suffix is part of the real name and
  // has to stay.
  if (::stat(link.c_str(), &running) == 0 && ::stat(path->c_str(), &named) == 0 &&
      running.st_dev == named.st_dev && running.st_ino == named.st_ino)
    return path;
  path->resize(path->size() - kDeletedSuffix.size());
  return path;
}

std::optional<std::string> TerminalProcessIdentity::executable(pid_t pid) {
  // The file the process runs, not the 15-byte name it may set itself.
  auto path = executablePath(pid);
  if (!path) return std::nullopt;
  std::string name(lastPathComponent(*path));
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<TerminalProcessIdentity::Identity> TerminalProcessIdentity::identity(pid_t pid) {
  auto name = executable(pid);
  if (!name) return std::nullopt;
  return identity(*name, ProcessArguments::read(pid));
}

// Between fork and exec a child still runs its parent's file. So the process must have this one as
// its parent and the same executable path; a path that can't be read counts as not unstarted.
bool TerminalProcessIdentity::isUnstartedChild(pid_t pid) {
  if (pid <= 0) return false;
  const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto fields = statFields(*stat);
  if (fields.size() < 2 || number(fields[1]) != ::getpid()) return false;
  const auto path = executablePath(pid);
  return path && path == executablePath(::getpid());
}

TerminalProcessIdentity::Identity TerminalProcessIdentity::identity(
    const std::string& executableName, const std::optional<std::vector<std::string>>& arguments) {
  std::string executable = executableName;
  auto runsPrograms = [](const std::string& name) {
    return scriptShells().contains(lower(name)) || isInterpreter(name);
  };
  // An unknown name may be improved by the first argument. An executable called "2.1.0" that was
  // launched as "claude" becomes "claude" here and is shown as "Claude".
  if (!runsPrograms(executable) && !recognised(executable)) {
    std::optional<std::string> launched = arguments ? launchName(*arguments) : std::nullopt;
    executable = preferredName(executable, launched);
  }
  // Asked again because the name may just have changed: a version number launched as "node" has to
  // go on to the script lookup.
  if (!runsPrograms(executable)) return {executable, displayName(executable), std::nullopt};
  if (arguments) {
    // When the arguments reveal an app, the executable goes into the last field even if it is a
    // shell; the fallback below fills that field for interpreters alone.
    if (auto app = interpreterApp(*arguments)) return {executable, *app, executable};
  }
  std::optional<std::string> interpreter;
  if (isInterpreter(executable)) interpreter = executable;
  return {executable, displayName(executable), interpreter};
}

bool TerminalProcessIdentity::isIdleShell(pid_t group, const std::optional<std::string>& startupShell) {
  if (group <= 0) return false;
  // A shell at its prompt is alone in its process group.
  int members = 0;
  // The pointer closes the directory on every way out of the function.
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return false;
  while (dirent* entry = ::readdir(proc.get())) {
    auto pid = number(entry->d_name);
    if (!pid || *pid <= 0) continue;
    auto stat = readFile("/proc/" + std::string(entry->d_name) + "/stat");
    // The process may have ended since the directory was listed, so it is passed over and the scan
    // goes on.
    if (!stat) continue;
    auto fields = statFields(*stat);
    // After the name: state, parent, process group.
    if (fields.size() > 2 && number(fields[2]) == group && ++members >= 8) break;
  }
  if (members == 0) return false;
  // The group's number is the pid of its leader. If the leader is gone no name is found, and the
  // group does not count as idle.
  return isIdleShell(executable(group), members, startupShell);
}

bool TerminalProcessIdentity::groupRunsRemoteClient(pid_t group) {
  if (group <= 0) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return false;
  const auto& clients = remoteClients();
  while (dirent* entry = ::readdir(proc.get())) {
    auto pid = number(entry->d_name);
    if (!pid || *pid <= 0) continue;
    auto stat = readFile("/proc/" + std::string(entry->d_name) + "/stat");
    if (!stat) continue;
    // Takes the name between the first opening and the last closing bracket, so "42 (ssh) S 1 42"
    // gives "ssh" with group 42. One member of the group with a matching name is enough.
    const size_t open = stat->find('('), close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string name = stat->substr(open + 1, close - open - 1);
    auto fields = statFields(*stat);
    if (fields.size() > 2 && number(fields[2]) == group &&
        std::find(clients.begin(), clients.end(), name) != clients.end())
      return true;
  }
  return false;
}

bool TerminalProcessIdentity::isIdleShell(const std::optional<std::string>& leader, int members,
                                          const std::optional<std::string>& startupShell) {
  if (!leader || members != 1) return false;
  std::string_view name = lastPathComponent(*leader);
  if (shells().contains(std::string(name))) return true;
  // Lets a startup shell outside the known set count too. Only the last path components are
  // compared, so the two may be given with different folders.
  return startupShell && name == lastPathComponent(*startupShell);
}

// Microseconds since the Unix epoch: boot time plus the ticks from boot to start. With a boot time
// of 1,700,000,000, 12,345 ticks and 100 ticks a second, the result is 1,700,000,123,450,000.
std::optional<uint64_t> TerminalProcessIdentity::startTime(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  auto system = readFile("/proc/stat");
  if (!stat || !system) return std::nullopt;
  auto fields = statFields(*stat);
  // The start time in clock ticks since boot is field 22, the 20th after the name.
  if (fields.size() < 20) return std::nullopt;
  auto ticks = number(fields[19]);
  // The newline in front ties the match to the start of a line; the 7 skipped below is the length
  // of this search text.
  auto boot = system->find("\nbtime ");
  if (!ticks || boot == std::string::npos) return std::nullopt;
  auto line = std::string_view(*system).substr(boot + 7);
  auto bootSeconds = number(line.substr(0, line.find('\n')));
  long hertz = ::sysconf(_SC_CLK_TCK);
  if (!bootSeconds || hertz <= 0) return std::nullopt;
  // The ticks are multiplied before the division, which keeps the fraction of a second.
  return static_cast<uint64_t>(*bootSeconds) * 1'000'000u +
         static_cast<uint64_t>(*ticks) * 1'000'000u / static_cast<uint64_t>(hertz);
}

std::optional<std::string> TerminalProcessIdentity::workingDirectory(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  auto path = readLink("/proc/" + std::to_string(pid) + "/cwd");
  // A removed directory can take no files: it is no destination.
  if (!path || !path->starts_with('/') || path->ends_with(kDeletedSuffix) || !isValidUTF8(*path)) {
    return std::nullopt;
  }
  return path;
}

// Lower-cases the name and passes it through unversioned(), because the set holds bare names.
bool TerminalProcessIdentity::isInterpreter(std::string_view name) {
  return interpreters().contains(unversioned(lower(name)));
}

bool TerminalProcessIdentity::isRecognized(std::string_view name) {
  auto icon = tableIcon(name);
  // A name counts as recognised when the icon table has an entry for it that differs from the
  // default icon.
  return icon && *icon != Icon();
}

bool TerminalProcessIdentity::isVersionName(std::string_view name) {
  std::vector<std::string_view> parts;
  // Split directly and not with pieces(), because the empty parts matter: "1..2" and "1.2." must
  // fail. At least two parts are needed, so "7" is no version name while "2.1.0" is.
  for (auto part : name | std::views::split('.')) parts.emplace_back(part.begin(), part.end());
  if (parts.size() < 2) return false;
  return std::ranges::all_of(parts, [](std::string_view p) {
    return !p.empty() && std::ranges::all_of(p, [](char c) { return c >= '0' && c <= '9'; });
  });
}

std::optional<std::string> TerminalProcessIdentity::launchName(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  auto parts = pieces(arguments[0], '/');
  if (parts.empty()) return std::nullopt;
  std::string_view last = parts.back();
  // A leading dash is how login shells are marked, as in "-zsh", and a version number says nothing
  // about the program, so neither serves as a name.
  if (isVersionName(last) || last.starts_with('-')) return std::nullopt;
  return std::string(last);
}

// The order decides: a recognised executable keeps its name, a version number gives way to any
// launch name, and another unknown name gives way only to a recognised one.
std::string TerminalProcessIdentity::preferredName(const std::string& executable,
                                                   const std::optional<std::string>& launched) {
  if (!launched || *launched == executable) return executable;
  if (recognised(executable)) return executable;
  if (isVersionName(executable)) return *launched;
  if (recognised(*launched)) return *launched;
  return executable;
}

// The table is searched in lower case, but a name it lacks is passed on with its own spelling.
std::string TerminalProcessIdentity::displayName(std::string_view name) {
  std::string_view last = lastPathComponent(name);
  auto mapped = displayNames().find(lower(last));
  if (mapped != displayNames().end()) return mapped->second;
  return ProgramStatus::displayText(last);
}

std::optional<std::string> TerminalProcessIdentity::packageName(std::string_view text) {
  auto parts = pieces(text, '/');
  if (parts.empty()) return std::nullopt;
  std::string_view piece = parts[0];
  if (piece.starts_with('@') && parts.size() >= 2) piece = parts[1];
  // The search starts at the second character, so that the "@" of a scope is not taken for the
  // start of a version.
  auto version = piece.find('@', 1);
  if (version != std::string_view::npos) piece = piece.substr(0, version);
  std::string name = lower(piece);
  if (name.empty() || name.starts_with('@')) return std::nullopt;
  auto command = packageCommands().find(name);
  return command != packageCommands().end() ? command->second : name;
}

// Finds the index of the script in the command line, then derives a name from its path. An empty
// result tells identity() to fall back to the name of the executable itself.
std::optional<std::string> TerminalProcessIdentity::interpreterApp(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  std::string kind = unversioned(lower(lastPathComponent(arguments[0])));
  size_t index = 1;
  auto named = [](std::string_view package) -> std::optional<std::string> {
    auto name = packageName(package);
    if (!name) return std::nullopt;
    return displayName(*name);
  };
  // The subcommand moves the script one place on. Options after it are skipped for deno alone:
  // "deno run -A tool.ts" ends at index 3, while an option after "bun run" gives no name.
  if ((kind == "bun" || kind == "deno") && arguments.size() >= 2 && (arguments[1] == "run" || arguments[1] == "x")) {
    index = 2;
    if (kind == "deno") {
      while (index < arguments.size() && arguments[index].starts_with('-')) ++index;
    }
    if (arguments[1] == "x") {
      if (index >= arguments.size()) return std::nullopt;
      return named(arguments[index]);
    }
  } else if (scriptShells().contains(kind)) {
    auto script = ProcessArguments::shellScript(arguments);
    if (!script) return std::nullopt;
    index = *script;
  }
  // Gives up at an option instead of guessing whether the next argument is its value or the
  // script.
  if (index >= arguments.size() || arguments[index].starts_with('-')) return std::nullopt;
  const std::string& script = arguments[index];
  std::string_view component = lastPathComponent(script);
  std::string stem = lower(withoutExtension(component));
  std::string_view extension = pathExtension(component);
  // For a package runner the name comes from its first argument that is not an option: "node
  // /usr/bin/npx -y @scope/gemini-cli" gives "Gemini".
  if (std::ranges::find(kPackageRunners, stem) != kPackageRunners.end()) {
    for (size_t i = index + 1; i < arguments.size(); ++i) {
      if (!arguments[i].starts_with('-')) return named(arguments[i]);
    }
    return std::nullopt;
  }
  // A file without an extension is taken to be named like the command, so "node
  // /usr/local/bin/codex" gives "Codex". This comes before the generic names are ruled out, so a
  // plain "server" is kept.
  if (extension.empty() && !stem.empty()) return displayName(stem);
  // A script run from a project's own folder (node_modules/… with no
  // leading slash) names its package as one given by its full path does.
  constexpr std::string_view kModules = "/node_modules/";
  const std::string rooted = "/" + script;
  // The last match picks the innermost package when such folders are nested.
  // "node_modules/@scope/qwen-code/cli.js" leaves "@scope/qwen-code/cli.js", which becomes "Qwen".
  if (auto at = rooted.rfind(kModules); at != std::string::npos)
    return named(rooted.substr(at + kModules.size()));
  // Must follow the package lookup, which can still name an "index.js" by its folder. Outside a
  // package such a name tells nothing, whereas "tools/report.py" is named after "report".
  if (genericScripts().contains(stem)) return std::nullopt;
  return displayName(stem);
}

}  // namespace orvane
