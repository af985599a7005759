// Which program sent an automation request, and in which pane it runs. The
// walk goes from the sending process up its ancestors to the pane's root
// (the direct child of the application), looking through the companion,
// interactive shells, command wrappers and interpreters, so that a caller
// is named after the script or tool a person would recognise. The sending
// process itself is looked through only when the route's rule says so: a
// shell or a wrapper that sends is named as a program, since neither can
// open a connection and so runs in place of the program that did. Processes
// are read only through the table function handed in.
//
// Linux has no code signatures: a process never has a signing record
// there, so no program has a key and no answer outlives a program's run.
// The record stays so the rules read as designed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::CallerIdentity {

struct Signing {
  std::string identifier;
  std::optional<std::string> team;
  bool platform = false;
  bool adhoc = false;

  bool isStable() const { return !adhoc && (team || platform); }
  bool operator==(const Signing&) const = default;
};

struct Process {
  int32_t pid = 0;
  int32_t parent = 0;
  std::string executable;  // full path, or "unknown" when it cannot be read
  std::vector<std::string> arguments;
  uint64_t start = 0;  // microseconds since the epoch
  std::optional<Signing> signing;
  int32_t group = 0;  // the process group; 0 when not known
  bool operator==(const Process&) const = default;
};

struct Run {
  int32_t pid = 0;
  uint64_t start = 0;
  auto operator<=>(const Run&) const = default;
};

struct Program {
  std::string name;  // one line, at most nameLimit characters
  Run run;
  std::optional<std::string> key;
  std::optional<std::string> host;  // only for a program on an SSH host
  bool operator==(const Program&) const = default;
};

struct Caller {
  struct User {
    int32_t pane = 0;  // the pane's root process
    bool operator==(const User&) const = default;
  };
  struct Identified {
    Program program;
    int32_t pane = 0;
    bool operator==(const Identified&) const = default;
  };
  struct Outside {
    bool operator==(const Outside&) const = default;
  };
  std::variant<User, Identified, Outside> value = Outside{};

  static Caller user(int32_t pane) { return {User{pane}}; }
  static Caller program(Program program, int32_t pane) { return {Identified{std::move(program), pane}}; }
  static Caller outside() { return {Outside{}}; }
  bool operator==(const Caller&) const = default;
};

struct Options {
  std::set<std::string> code;   // inline code: no script file
  std::set<std::string> value;  // take the next argument as their value
};

inline constexpr int64_t nameLimit = 80;

const std::set<std::string>& shells();
const std::set<std::string>& wrappers();
const std::set<std::string>& interpreters();
const Options& defaultOptions();
const Options& interpreterOptions(const std::string& interpreter);

using Table = std::function<std::optional<Process>(int32_t pid)>;
using Skipping = std::function<bool(const Process& peer)>;

Caller identify(int32_t peer, int32_t app, const Skipping& skipping,
                const std::set<std::string>& installedShells, const Table& table);

// The program a process stands for on its own, or none when a walk looks
// through it (an installed shell at its prompt, an installed wrapper).
std::optional<Program> programOf(const Process& process, const std::set<std::string>& installedShells);
// Whether the walk names the process rather than looking through it: the
// peer unless `skipping` holds for it, an ancestor when programOf names it.
bool standsForItself(const Process& process, bool isPeer, const Skipping& skipping,
                     const std::set<std::string>& installedShells);

inline constexpr int lineageLimit = 64;
// The process and its ancestors, nearest first, as the walk meets them: up
// to the one whose parent is `app` (a pane's root) or below pid 2, at most
// lineageLimit; empty when the process itself cannot be read.
std::vector<Process> lineage(int32_t pid, int32_t app, const Table& table);

std::string name(std::string_view path);
// The program a command line typed at a prompt starts, named as `name`
// names an executable: its first word after variable assignments and
// installed wrappers (and the options that follow a wrapper); none for a
// line without one.
std::optional<std::string> commandProgram(std::string_view line);
std::optional<std::string> interpreter(const Process& process);
std::optional<std::string> script(const Process& process);
bool isInstalled(std::string_view path, const std::set<std::string>& shells);

}  // namespace orvane::CallerIdentity
