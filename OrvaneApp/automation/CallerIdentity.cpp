/*
 * Works out which program, if any, stands behind a connection, by walking from the peer process up
 * through its parents. identify puts programOf to each process until one is named; shells without
 * a script and installed wrappers name none, so the walk passes through them. Names come from
 * name, interpreter and script, which read the executable's path and the arguments. Reaching the
 * app with no program named means the user, and not reaching it means an outside caller.
 * commandProgram applies the same naming to a command line given as text.
 */
#include "OrvaneApp/automation/CallerIdentity.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/ProcessArguments.h"

namespace orvane::CallerIdentity {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string lastComponent(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool startsWithDash(const std::string& text) { return text.starts_with('-'); }

}  // namespace

const std::set<std::string>& shells() { return ProcessArguments::shells(); }

const std::set<std::string>& wrappers() {
  static const std::set<std::string> names{"env",      "sudo",       "xargs",   "nohup", "time",
                                           "nice",     "caffeinate", "login",   "exec",  "timeout",
                                           "gtimeout", "stdbuf",     "command", "arch"};
  return names;
}

const std::set<std::string>& interpreters() {
  static const std::set<std::string> names{"python",  "python3", "node",  "ruby", "perl",
                                           "php",     "lua",     "bun",   "deno", "osascript",
                                           "Rscript", "julia",   "tclsh", "pwsh", "swift"};
  return names;
}

// The first set holds options whose program text is on the command line, so there is no script
// file; the second holds options that take the next argument as their value.
const Options& defaultOptions() {
  static const Options options{{"-c", "-e", "--eval", "-p"}, {}};
  return options;
}

// Keyed by what name returns; an interpreter without a row gets the defaults.
const Options& interpreterOptions(const std::string& interpreter) {
  static const std::map<std::string, Options> table{
      {"python", {{"-c"}, {"-W", "-X", "--check-hash-based-pycs"}}},
      {"python3", {{"-c"}, {"-W", "-X", "--check-hash-based-pycs"}}},
      {"node",
       {{"-e", "--eval", "-p", "--print"},
        {"-r", "--require", "--import", "--loader", "--experimental-loader", "-C", "--conditions"}}},
      {"ruby", {{"-e"}, {"-I", "-r", "-C", "-E", "-F"}}},
      {"perl", {{"-e", "-E"}, {"-I", "-M"}}},
      {"osascript", {{"-e"}, {"-l"}}},
  };
  auto found = table.find(interpreter);
  return found == table.end() ? defaultOptions() : found->second;
}

// A login shell's "-zsh" becomes "zsh". Interpreters come back in lower case and without a
// version, so "Python3.11" gives "python3"; other names keep their case and dots.
std::string name(std::string_view path) {
  std::string component = lastComponent(path);
  if (component.starts_with('-')) component.erase(0, 1);
  std::string folded = lower(component);
  if (interpreters().contains(folded)) return folded;
  if (size_t dot = folded.find('.'); dot != std::string::npos) {
    std::string stem = folded.substr(0, dot);
    if (interpreters().contains(stem)) return stem;
  }
  return component;
}

// For "A=1 env -i B=2 node x.js" it passes the assignment, the wrapper, its option and the second
// assignment, and returns "node". A line with nothing but such words gives nothing.
std::optional<std::string> commandProgram(std::string_view line) {
  const auto assignment = [](std::string_view word) {
    const size_t equals = word.find('=');
    // A name must come before the equals sign and not start with a digit, so "=x" and "1A=x" count
    // as commands.
    if (equals == 0 || equals == std::string_view::npos || std::isdigit(static_cast<unsigned char>(word[0])))
      return false;
    return std::all_of(word.begin(), word.begin() + static_cast<ptrdiff_t>(equals),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  };
  bool afterWrapper = false;
  for (size_t at = 0; at < line.size();) {
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(line.find_first_of(" \t", start), line.size());
    const std::string_view word = line.substr(start, end - start);
    at = end;
    if (assignment(word) || (afterWrapper && word.starts_with('-'))) continue;
    // A wrapper's name at a path outside the system folders is no wrapper: "/tmp/sudo" is itself
    // the program.
    afterWrapper = wrappers().contains(name(word)) && isInstalled(word, {});
    if (!afterWrapper) return name(word);
  }
  return std::nullopt;
}

std::optional<std::string> interpreter(const Process& process) {
  // The first argument is tried before the executable, as the two can differ when an interpreter
  // is started through another binary.
  if (!process.arguments.empty()) {
    std::string first = name(process.arguments[0]);
    if (interpreters().contains(first)) return first;
  }
  std::string executable = name(process.executable);
  if (interpreters().contains(executable)) return executable;
  return std::nullopt;
}

std::optional<std::string> script(const Process& process) {
  const std::vector<std::string>& arguments = process.arguments;
  if (arguments.empty()) return std::nullopt;
  if (std::optional<std::string> runner = interpreter(process)) {
    const Options& options = interpreterOptions(*runner);
    for (size_t i = 1; i < arguments.size(); ++i) {
      const std::string& argument = arguments[i];
      // After "--" the next argument is the script even if it starts with a dash.
      if (argument == "--") return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
      if (argument == "-") return std::nullopt;
      if (!startsWithDash(argument)) return argument;
      if (options.code.contains(argument)) return std::nullopt;
      if (argument == "-m")
        return i + 1 < arguments.size() ? std::optional("-m " + arguments[i + 1]) : std::nullopt;
      // Steps over the option's value; otherwise "perl -I lib run.pl" would name "lib" as the
      // script.
      if (options.value.contains(argument)) ++i;
    }
    return std::nullopt;
  }
  std::optional<size_t> index = ProcessArguments::shellScript(arguments);
  if (!index || *index >= arguments.size()) return std::nullopt;
  return arguments[*index];
}

// A path without a leading slash passes, as there is no folder to judge it by.
bool isInstalled(std::string_view path, const std::set<std::string>& shells) {
  return !path.starts_with('/') || path.starts_with("/bin/") || path.starts_with("/usr/bin/") ||
         shells.contains(std::string(path));
}

// Nothing returned means the process only stands for whoever started it. A shell at a path that is
// not installed gets past the first test and is named as a program of its own.
std::optional<Program> programOf(const Process& process, const std::set<std::string>& installedShells) {
  const std::string n = name(process.executable);
  const Run run{process.pid, process.start};
  auto program = [&](std::string text, std::optional<std::string> key) {
    return Program{DisplayText::line(text, nameLimit), run, std::move(key), std::nullopt};
  };
  if (shells().contains(n) && isInstalled(process.executable, installedShells)) {
    std::optional<std::string> s = script(process);
    if (!s) return std::nullopt;
    // A script run has no key, so "zsh /x/build.sh" is known only by its text "zsh build.sh" and
    // its run.
    return program(n + " " + lastComponent(*s), std::nullopt);
  }
  if (wrappers().contains(n) && isInstalled(process.executable, {})) return std::nullopt;
  if (std::optional<std::string> runner = interpreter(process)) {
    std::optional<std::string> s = script(process);
    if (!s) return program(*runner, std::nullopt);
    // A module has no path to shorten, so "-m pkg.tool" stays whole.
    return program(*runner + " " + (s->starts_with("-m ") ? *s : lastComponent(*s)), std::nullopt);
  }
  std::optional<std::string> key;
  // Only a stable signature gives a key: team "T1" and identifier "x.tool" make "T1:x.tool".
  if (process.signing && process.signing->isStable())
    key = process.signing->team.value_or("apple") + ":" + process.signing->identifier;
  return program(n, std::move(key));
}

bool standsForItself(const Process& process, bool isPeer, const Skipping& skipping,
                     const std::set<std::string>& installedShells) {
  // The peer counts even when programOf names nothing for it, matching the fallback in identify.
  if (isPeer) return !(skipping && skipping(process));
  return programOf(process, installedShells).has_value();
}

std::vector<Process> lineage(int32_t pid, int32_t app, const Table& table) {
  std::vector<Process> out;
  for (int32_t current = pid; current >= 2 && out.size() < static_cast<size_t>(lineageLimit);) {
    std::optional<Process> found = table(current);
    if (!found) break;
    current = found->parent;
    out.push_back(std::move(*found));
    // current is already the parent here, so the app itself is left out: with app 100, shell 200
    // and tool 300, starting at 300 gives 300 and 200.
    if (current == app) break;
  }
  return out;
}

Caller identify(int32_t peer, int32_t app, const Skipping& skipping,
                const std::set<std::string>& installedShells, const Table& table) {
  std::optional<Process> current = table(peer);
  if (!current) return Caller::outside();
  const bool skipPeer = skipping && skipping(*current);
  // A parent seen before means the table loops; the caller is then outside, and the walk ends.
  std::set<int32_t> visited{current->pid};
  std::optional<Program> first;
  for (;;) {
    const bool isPeer = current->pid == peer;
    // The first program named is kept, so the one nearest the peer wins over those further up.
    if (!(isPeer && skipPeer) && !first) first = programOf(*current, installedShells);
    // A shell or a wrapper cannot open a connection of its own: one that
    // sends on a connection is running in place of the program that opened
    // it, so it stands for itself, never for the prompt behind it.
    if (isPeer && !skipPeer && !first)
      first = Program{DisplayText::line(name(current->executable), nameLimit),
                      {current->pid, current->start},
                      std::nullopt,
                      std::nullopt};
    // The ID passed on is the app's direct child, not the peer's. With app 100, prompt shell 200
    // and peer 300 running a script, the result is that script's program with 200; if the peer is
    // skipped, it is the user with 200.
    if (current->parent == app)
      return first ? Caller::program(std::move(*first), current->pid) : Caller::user(current->pid);
    if (current->parent < 2) return Caller::outside();
    std::optional<Process> parent = table(current->parent);
    if (!parent || !visited.insert(parent->pid).second) return Caller::outside();
    current = std::move(parent);
  }
}

}  // namespace orvane::CallerIdentity
