// The sidebar's one line about a terminal's contexts: where it is (hosts,
// containers and machines entered, the directory) and what its shell does.

#include <algorithm>
#include <array>
#include <span>
#include <fmt/format.h>

#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {
namespace {

using Context = TerminalContextStore::Context;

// Entering one of these starts a new place: directory and command reset.
constexpr std::array<std::string_view, 6> kPlaceTypes{"remote", "container", "vm",
                                                     "elevate", "chpriv", "session"};

// The shell test is needed because a remote shell has the type "shell", which the list does not
// contain.
bool beginsPlace(const Context& context) {
  return context.remoteShell() || std::ranges::find(kPlaceTypes, context.type()) != kPlaceTypes.end();
}

struct Description {
  std::string headline;
  std::optional<std::string> directory;
  std::optional<std::string> command;
};

// A "remote" context is named by its target fields alone; the others prefer the target user and
// fall back to `user`. Gives "user@host", whichever half is known, or an empty string.
std::string userAtHost(const Context& context) {
  std::string type = context.type();
  std::optional<std::string> user, host;
  if (type == "remote") {
    user = context.field("targetuser");
    host = context.field("targethost");
  } else {
    user = context.field("targetuser");
    if (!user) user = context.field("user");
    host = context.field("hostname");
  }
  if (user && host) return *user + "@" + *host;
  return user ? *user : host.value_or("");
}

// Returns the headline part for one context. A command gives no label but overwrites `command`,
// even with nothing when it has neither text, so the innermost command decides.
std::string label(const Context& context, std::optional<std::string>& command) {
  std::string type = context.type();
  std::string pair = userAtHost(context);
  if (type == "command") {
    command = context.field("cmdline");
    if (!command) command = context.field("comm");
    return "";
  }
  if (type == "container" || type == "vm") {
    // The type doubles as the key of the name: type "container" with container=web gives
    // "container: web".
    auto named = context.field(type);
    std::string prefix = type == "vm" ? "VM: " : "container: ";
    return prefix + (named ? *named : !pair.empty() ? pair : "unknown");
  }
  if (!pair.empty()) return pair;
  if (type == "shell" || !context.field("type")) return "";
  return type;
}

// Walks from the outermost context inward. The headline keeps every place entered, while directory
// and command describe the last one only.
Description describe(std::span<const Context> contexts) {
  std::vector<std::string> labels;
  Description d;
  for (const auto& context : contexts) {
    if (beginsPlace(context)) {
      // Must come before `label`, which may set the command again for this same context.
      d.directory.reset();
      d.command.reset();
    }
    std::string text = label(context, d.command);
    // Only neighbouring repeats collapse: a, a, b becomes "a → b", but a, b, a keeps all three.
    if (!text.empty() && (labels.empty() || labels.back() != text)) labels.push_back(text);
    std::string type = context.type();
    if (auto cwd = context.field("cwd"); cwd && (type == "shell" || type == "command")) d.directory = cwd;
  }
  if (labels.empty()) {
    d.headline = "Terminal context";
  } else {
    for (size_t i = 0; i < labels.size(); ++i) d.headline += (i ? " \u2192 " : "") + labels[i];
  }
  return d;
}

// Drops absent and empty parts first, so `joinParts` gets only text to show.
std::string joinPresent(std::initializer_list<std::optional<std::string>> parts) {
  std::vector<std::string> present;
  for (const auto& part : parts) {
    if (part && !part->empty()) present.push_back(*part);
  }
  return joinParts(present);
}

}  // namespace

std::optional<TerminalContextStore::Presentation> TerminalContextStore::presentation() const {
  if (stack_.empty()) return std::nullopt;
  if (auto active = activeRemoteShell()) {
    // Starts at the outermost remote shell, hiding the local contexts beneath it but keeping every
    // hop above. `active` guarantees that there is one.
    auto lowest = std::ranges::find_if(stack_, &Context::remoteShell);
    Description d = describe(std::span(lowest, stack_.end()));
    Presentation p;
    p.headline = joinPresent({d.headline, d.directory});
    p.updatedAt = updatedAt_;
    const ShellState* s = state(*active);
    const Context& top = stack_.back();
    // The conditional yields a temporary optional, kept alive by this reference to the end of the
    // block.
    const auto& running = s ? s->command : std::nullopt;
    // A command on top that the shell does not track is shown by its bare text, ahead of the
    // tracked one, as nothing is known about its progress.
    if (d.command && top.type() == "command" && (!running || running->id != top.id)) {
      p.detail = *d.command;
      p.program = program(*d.command);
    } else if (running) {
      p.detail = running->text ? *running->text + " \u00b7 Running" : "Command running";
      if (running->text) p.program = program(*running->text);
    } else if (!s || !s->result) {
      p.detail = "Idle";
    } else {
      const Result& r = *s->result;
      // A missing status is reported as unknown, 0 as finished, and 2 as "Failed · exit 2", each
      // followed by the duration.
      std::string prefix = !r.status ? "Result unknown \u00b7 "
                           : *r.status == 0 ? "Finished \u00b7 "
                                            : fmt::format("Failed \u00b7 exit {} \u00b7 ", *r.status);
      p.detail = fmt::format("{}{}s", prefix, ProgramStatus::wholeSeconds(r.duration));
    }
    // Once a command has reported tasks this flag is off, though the detail may still say
    // "Running".
    p.running = running && !running->hadTasks;
    // The result outlives new prompts and goes when `recordCommand` starts a fresh state, so a
    // failure stays flagged until the next tracked command.
    p.failed = s && s->result && s->result->status && *s->result->status > 0;
    return p;
  }
  // With no remote shell open, local shells and the innermost one's command are left out, so a
  // plain local prompt shows nothing. A container entered from there still gives a line, with
  // `running` and `failed` left false.
  auto local = activeLocalCommand();
  std::vector<Context> shown;
  for (const auto& context : stack_) {
    if (context.managedShell()) continue;
    if (local && context.id == local->id) continue;
    shown.push_back(context);
  }
  if (shown.empty()) return std::nullopt;
  Description d = describe(shown);
  Presentation p;
  p.headline = d.headline;
  p.detail = joinPresent({d.directory, d.command});
  p.updatedAt = updatedAt_;
  return p;
}

}  // namespace orvane
