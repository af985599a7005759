// What the contexts say about a remote terminal: its host and user, the kind
// of machine, and for the session shell of our integration where uploads go
// and whether paths in its output can be resolved on that host.

#include <algorithm>
#include <array>
#include <cctype>

#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {
namespace {

using Context = TerminalContextStore::Context;

constexpr std::array<std::string_view, 8> kRemoteKinds{"server",  "desktop",   "laptop",   "imac",
                                                       "macbook", "macmini", "macstudio", "macpro"};
constexpr std::array<std::string_view, 6> kLeavesSession{"remote", "container", "vm",
                                                        "elevate", "chpriv",   "session"};
constexpr std::array<std::string_view, 6> kWrappers{"sudo", "env", "exec", "nohup", "time", "command"};
constexpr std::array<std::string_view, 11> kReachingPrograms{
    "ssh", "mosh", "orvane", "telnet", "docker", "podman", "kubectl", "vagrant", "lxc", "incus", "multipass"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::ranges::find(list, word) != list.end();
}

std::vector<std::string_view> whitespaceWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::optional<TerminalContextStore::RemoteHost> TerminalContextStore::remoteHost() const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    if (it->remoteShell()) {
      auto host = it->field("hostname");
      if (!host) return std::nullopt;
      return RemoteHost{*host, it->field("user"), it->field("cwd")};
    }
    if (it->type() == "remote") {
      auto host = it->field("targethost");
      if (!host) return std::nullopt;
      return RemoteHost{*host, it->field("targetuser"), std::nullopt};
    }
  }
  return std::nullopt;
}

std::optional<std::string> TerminalContextStore::remoteKind() const {
  auto shell = activeRemoteShell();
  if (!shell) return std::nullopt;
  auto kind = shell->field("orvanekind");
  if (!kind) return std::nullopt;
  std::ranges::transform(*kind, kind->begin(), [](unsigned char c) { return std::tolower(c); });
  if (!contains(kRemoteKinds, *kind)) return std::nullopt;
  return kind;
}

bool TerminalContextStore::showsRemoteOutput() const {
  return std::ranges::any_of(stack_, [](const Context& c) { return c.remoteShell() || c.type() == "remote"; });
}

std::optional<TerminalContextStore::Context> TerminalContextStore::sessionShell() const {
  auto shell = activeRemoteShell();
  if (!shell || !shell->field("orvanedrop")) return std::nullopt;
  auto at = std::ranges::find(stack_, shell->id, &Context::id);
  bool left = std::any_of(at + 1, stack_.end(), [](const Context& c) { return contains(kLeavesSession, c.type()); });
  if (left) return std::nullopt;
  return shell;
}

std::optional<TerminalContextStore::Context> TerminalContextStore::idleSessionShell() const {
  auto shell = sessionShell();
  if (!shell) return std::nullopt;
  const ShellState* s = state(*shell);
  if (s && s->command) return std::nullopt;
  return shell;
}

std::optional<std::string> TerminalContextStore::uploadDirectory() const {
  auto shell = idleSessionShell();
  return shell ? shell->field("orvanedrop") : std::nullopt;
}

std::optional<std::string> TerminalContextStore::sessionShellDirectory() const {
  auto shell = idleSessionShell();
  if (!shell) return std::nullopt;
  auto cwd = shell->field("cwd");
  if (!cwd || !cwd->starts_with('/')) return std::nullopt;
  return cwd;
}

bool TerminalContextStore::linksReachSessionHost() const {
  auto shell = sessionShell();
  if (!shell) return false;
  const ShellState* s = state(*shell);
  if (!s || !s->command || !s->command->text) return true;
  for (std::string_view word : whitespaceWords(*s->command->text)) {
    // Quoting or expansion hides the real program: don't guess.
    if (word.find_first_of("'\"\\`$") != std::string_view::npos) return false;
    if (word == "--" || contains(kWrappers, lastPathComponent(word))) continue;
    if (!program(word)) continue;
    if (word.starts_with('-')) return false;
    return !contains(kReachingPrograms, lastPathComponent(word));
  }
  return false;
}

}  // namespace orvane
