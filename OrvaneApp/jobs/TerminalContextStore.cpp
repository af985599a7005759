/*
 * Turns start and end reports into a stack of nested contexts plus a state for each managed shell,
 * keyed by the shell's id. `receive` checks a report, looks for its id on the stack and hands it
 * to `start` or `end`; `end`, and `start` when it replaces an open id, cut the stack through
 * `remove`, which keeps `shells_` in step. A command enters its shell's state through
 * `recordCommand` and becomes a result there in `end`. The const queries read that state back.
 */
#include "OrvaneApp/jobs/TerminalContextStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ranges>

namespace orvane {
namespace {

constexpr std::string_view kRemotePrefix = "orvane1-r-";
constexpr std::string_view kLocalPrefix = "orvane1-l-";
constexpr std::string_view kCommandPrefix = "orvane1-c-";
constexpr size_t kMaxIDBytes = 64;
constexpr size_t kMaxMetadataBytes = 4095;
constexpr size_t kMaxValueBytes = 2048;

constexpr std::array<std::string_view, 15> kKnownKeys{
    "type",      "user",      "hostname", "cwd",    "cmdline",    "comm",
    "targetuser", "targethost", "container", "vm",   "status",     "exit",
    "signal",    "orvanedrop", "orvanekind",
};

bool isPrintableID(std::string_view id) {
  if (id.empty() || id.size() > kMaxIDBytes) return false;
  return std::ranges::all_of(id, [](char c) { return c >= 32 && c <= 126; });
}

// A raw ';' would split the field, so values carry it as an escape. One pass decodes each escape
// once: "\x5cx3b" becomes the text "\x3b" and is not decoded again to ';'.
std::string unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i).starts_with("\\x3b")) {
      out += ';';
      // Three here and one from the loop step skip the four characters of the escape.
      i += 3;
    } else if (value.substr(i).starts_with("\\x5c")) {
      out += '\\';
      i += 3;
    } else {
      out += value[i];
    }
  }
  return out;
}

// A command context's sequence number: decimal, above zero, within 64 bits.
bool isSequenceNumber(std::string_view text) {
  // `from_chars` does not accept a leading plus, so one is dropped first: "+7" passes, while
  // "++7", "0" and "7a" fail.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return false;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// A status that is absent, not purely digits or above 255 comes back as unknown rather than as a
// failure.
std::optional<int> exitStatus(const std::map<std::string, std::string>& fields) {
  auto it = fields.find("status");
  if (it == fields.end()) return std::nullopt;
  const std::string& text = it->second;
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so `value` cannot overflow however long the text is: "2560"
    // already stops at 256.
    if (value >= 256) return std::nullopt;
  }
  return value;
}

}  // namespace

std::string TerminalContextStore::Context::type() const { return field("type").value_or(""); }

std::optional<std::string> TerminalContextStore::Context::field(const std::string& key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> TerminalContextStore::Context::nonce(std::string_view prefix) const {
  if (!std::string_view(id).starts_with(prefix)) return std::nullopt;
  std::string_view rest = std::string_view(id).substr(prefix.size());
  // The length must match exactly, so an id with anything after the digits has no nonce and its
  // shell is not managed.
  if (rest.size() != 32) return std::nullopt;
  bool hex = std::ranges::all_of(rest, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (!hex) return std::nullopt;
  return std::string(rest);
}

bool TerminalContextStore::Context::remoteShell() const {
  return type() == "shell" && nonce(kRemotePrefix).has_value();
}

bool TerminalContextStore::Context::managedShell() const {
  return type() == "shell" && (nonce(kRemotePrefix) || nonce(kLocalPrefix));
}

// Each bad piece is dropped on its own and the rest are kept. For a repeated key the last accepted
// value wins; a later one that is rejected or empty leaves the earlier value in place.
std::map<std::string, std::string> TerminalContextStore::fields(std::string_view metadata) {
  std::map<std::string, std::string> out;
  for (auto piece : metadata | std::views::split(';')) {
    std::string_view text(piece.begin(), piece.end());
    // Splits at the first '=', so a value may contain more of them: "cmdline=A=1 make" gives the
    // value "A=1 make".
    auto equals = text.find('=');
    if (text.empty() || equals == std::string_view::npos) continue;
    std::string_view key = text.substr(0, equals);
    std::string_view value = text.substr(equals + 1);
    if (std::ranges::find(kKnownKeys, key) == kKnownKeys.end()) continue;
    // Size and controls are checked on the escaped text; unescaping can only shorten it and adds
    // nothing but ';' and '\'.
    if (value.size() > kMaxValueBytes || displayTextHasControls(value)) continue;
    std::string unescaped = unescape(value);
    if (unescaped.empty()) continue;
    out.insert_or_assign(std::string(key), std::move(unescaped));
  }
  return out;
}

bool TerminalContextStore::receive(const std::optional<std::string>& action,
                                   const std::optional<std::string>& id,
                                   const std::optional<std::string>& metadata, Date at, double now) {
  // Cleared before any check, so even a rejected report wipes the outputs of the one before;
  // callers must read them after each call.
  completion_.reset();
  completionIsRemote_ = false;
  repeatedPrompt_.reset();
  if (!id || !isPrintableID(*id)) return false;
  if (!metadata || metadata->size() > kMaxMetadataBytes) return false;
  // At most one entry can match, because `start` removes an open id before pushing it again.
  std::optional<size_t> present;
  for (size_t i = 0; i < stack_.size(); ++i) {
    if (stack_[i].id == *id) {
      present = i;
      break;
    }
  }
  if (!action) return false;
  if (*action == "start") return start(*id, present, *metadata, at, now);
  if (*action == "end") return end(*id, present, *metadata, at, now);
  return false;
}

bool TerminalContextStore::start(const std::string& id, std::optional<size_t> present,
                                 std::string_view metadata, Date at, double now) {
  // Restarting an open id is allowed on a full stack, since its old entry is removed before the
  // new one is pushed.
  if (!present && stack_.size() >= capacity) return false;
  Context context{id, fields(metadata)};
  std::optional<ShellState> remembered;
  if (context.managedShell()) {
    // Copied before `remove`, which erases the state of this shell along with its stack entry.
    if (auto it = shells_.find(id); it != shells_.end()) remembered = it->second;
  }
  if (present) remove(*present);
  if (context.remoteShell() && !present) {
    // A remote shell opened from a remote command joins that command.
    if (auto outer = activeRemoteShell()) {
      // The new shell is not on the stack yet, so `activeRemoteShell` still finds the outer one.
      // After the push it would find the new shell itself.
      auto it = shells_.find(outer->id);
      if (it != shells_.end() && it->second.command) it->second.command->integratedChild = true;
    }
  }
  if (context.managedShell()) {
    // Counts how often the shell started again since its last result. After a command ends, the
    // next start gives 1 and another without a command gives 2, which sets `repeatedPrompt_`.
    // Without a result the count stays 0.
    int prompts = remembered && remembered->result ? remembered->prompts + 1 : 0;
    ShellState next;
    // Result and history survive a restart of the shell; a command still marked as running does
    // not.
    if (remembered) {
      next.result = remembered->result;
      next.history = remembered->history;
    }
    next.prompts = prompts;
    shells_.insert_or_assign(id, std::move(next));
    if (prompts > 1) repeatedPrompt_ = context;
  }
  // Has to follow `remove`, which clears every command whose context is not on the stack, and this
  // one is pushed only afterwards.
  if (context.type() == "command") recordCommand(context, at, now);
  stack_.push_back(std::move(context));
  updatedAt_ = at;
  return true;
}

// Makes a command the running one of the nearest managed shell, but only if its id carries that
// shell's nonce and a sequence number. For a shell "orvane1-l-N" this means "orvane1-c-N-7". Any
// other command still goes on the stack, just without a shell state.
void TerminalContextStore::recordCommand(const Context& context, Date at, double now) {
  auto shell = std::ranges::find_if(stack_ | std::views::reverse, &Context::managedShell);
  if (shell == (stack_ | std::views::reverse).end()) return;
  auto nonce = shell->nonce(kRemotePrefix);
  if (!nonce) nonce = shell->nonce(kLocalPrefix);
  std::string prefix = std::string(kCommandPrefix) + *nonce + "-";
  if (!context.id.starts_with(prefix) || !isSequenceNumber(std::string_view(context.id).substr(prefix.size()))) {
    return;
  }
  // A fresh state drops the previous result and sets the prompt count back to 0; history alone
  // carries over.
  ShellState next;
  if (auto it = shells_.find(shell->id); it != shells_.end()) next.history = it->second.history;
  auto directory = context.field("cwd");
  if (!directory) directory = shell->field("cwd");
  next.command = Command{context.id, context.field("cmdline"), now, false, false, directory, at};
  shells_.insert_or_assign(shell->id, std::move(next));
}

bool TerminalContextStore::end(const std::string& id, std::optional<size_t> present,
                               std::string_view metadata, Date at, double now) {
  if (!present) return false;
  // Starts one below the ending context, so a shell that ends is not taken for its own parent.
  for (size_t i = *present; i-- > 0;) {
    const Context& shell = stack_[i];
    if (!shell.managedShell()) continue;
    auto it = shells_.find(shell.id);
    // The ids must agree: ending some other context above the shell yields no result and leaves
    // the shell's command running.
    if (it != shells_.end() && it->second.command && it->second.command->id == id) {
      ShellState& state = it->second;
      const Command& command = *state.command;
      double duration = std::max(0.0, now - command.started);
      Result result{exitStatus(fields(metadata)), duration, command.text, command.hadTasks,
                    command.integratedChild, command.id, command.directory, at};
      state.result = result;
      state.history.push_back(result);
      if (state.history.size() > historyLimit) {
        state.history.erase(state.history.begin(),
                            state.history.end() - static_cast<ptrdiff_t>(historyLimit));
      }
      // `command` refers into this optional, so the reset has to come after the result has copied
      // its fields.
      state.command.reset();
      completion_ = std::move(result);
      completionIsRemote_ = shell.remoteShell();
    }
    break;  // only the nearest managed shell below counts
  }
  // Closes everything above the context too. Commands nested inside it disappear without a result
  // of their own.
  remove(*present);
  updatedAt_ = at;
  return true;
}

void TerminalContextStore::remove(size_t from) {
  // Reads the ids from the stack, so it must run before the entries are erased. Ids that are not
  // shells match nothing here.
  for (size_t i = from; i < stack_.size(); ++i) shells_.erase(stack_[i].id);
  stack_.erase(stack_.begin() + static_cast<ptrdiff_t>(from), stack_.end());
  // A shell further down may have lost its command's context in the cut; clearing the command
  // keeps the rule that a running command is always on the stack.
  for (auto& [shellID, state] : shells_) {
    if (!state.command) continue;
    bool open = std::ranges::any_of(stack_, [&](const Context& c) { return c.id == state.command->id; });
    if (!open) state.command.reset();
  }
}

// Marks the command of the innermost remote shell, which turns off `shouldNotify` for its result.
// Without a remote shell, or between commands, the report has no effect.
void TerminalContextStore::reportTask() {
  auto shell = activeRemoteShell();
  if (!shell) return;
  auto it = shells_.find(shell->id);
  if (it != shells_.end() && it->second.command) it->second.command->hadTasks = true;
}

const TerminalContextStore::ShellState* TerminalContextStore::state(const Context& shell) const {
  auto it = shells_.find(shell.id);
  return it == shells_.end() ? nullptr : &it->second;
}

std::optional<TerminalContextStore::Context> TerminalContextStore::activeRemoteShell() const {
  for (const auto& context : stack_ | std::views::reverse) {
    if (context.remoteShell()) return context;
  }
  return std::nullopt;
}

// Passes over remote shells, so the local shell beneath an open remote session is still found.
std::optional<TerminalContextStore::Context> TerminalContextStore::activeLocalShell() const {
  for (const auto& context : stack_ | std::views::reverse) {
    if (context.managedShell() && !context.remoteShell()) return context;
  }
  return std::nullopt;
}

bool TerminalContextStore::hasRemoteShell() const {
  return std::ranges::any_of(stack_, &Context::remoteShell);
}

std::optional<TerminalContextStore::Command> TerminalContextStore::activeCommand() const {
  auto shell = activeRemoteShell();
  if (!shell) return std::nullopt;
  const ShellState* s = state(*shell);
  return s ? s->command : std::nullopt;
}

std::optional<TerminalContextStore::Command> TerminalContextStore::activeLocalCommand() const {
  auto shell = activeLocalShell();
  if (!shell) return std::nullopt;
  const ShellState* s = state(*shell);
  return s ? s->command : std::nullopt;
}

// Innermost first, the order `completedPositions` expects for `running`. Commands that came
// without text are left out.
std::vector<std::string> TerminalContextStore::runningCommands() const {
  std::vector<std::string> out;
  for (const auto& context : stack_ | std::views::reverse) {
    if (!context.managedShell()) continue;
    const ShellState* s = state(context);
    if (s && s->command && s->command->text) out.push_back(*s->command->text);
  }
  return out;
}

std::vector<TerminalContextStore::Result> TerminalContextStore::recentResults() const {
  auto shell = activeRemoteShell();
  // The local shell is used only when no remote shell is open; a remote shell with no history
  // gives an empty list.
  if (!shell) shell = activeLocalShell();
  if (!shell) return {};
  const ShellState* s = state(*shell);
  if (!s) return {};
  return {s->history.rbegin(), s->history.rend()};
}

std::optional<TerminalContextStore::FinishingCommand> TerminalContextStore::finishingLocalCommand(
    double within, Date at) const {
  auto shell = activeLocalShell();
  if (!shell) return std::nullopt;
  const ShellState* s = state(*shell);
  if (!s) return std::nullopt;
  // A running command is returned whatever `at` is; the time window applies to a finished one.
  if (s->command) return FinishingCommand{s->command->text, s->command->directory};
  if (!s->result) return std::nullopt;
  // The distance counts in both directions, so `at` may lie before or after the finish, and a gap
  // of exactly `within` still passes.
  double apart = std::abs(std::chrono::duration<double>(s->result->finishedAt - at).count());
  if (apart > within) return std::nullopt;
  return FinishingCommand{s->result->text, s->result->directory};
}

// Finds the first word that is not a variable assignment: in "A=1 make all", "A=1" is skipped and
// "make" is used. A word with a slash before its '=', like "./a=b", or with '=' in front counts as
// the program.
std::optional<std::string> TerminalContextStore::program(std::string_view commandLine) {
  // A plain " " literal would bring its terminating NUL into the pattern and match no ordinary
  // space.
  for (auto piece : commandLine | std::views::split(std::string_view(" "))) {
    std::string_view spaced(piece.begin(), piece.end());
    for (auto inner : spaced | std::views::split('\t')) {
      std::string_view word(inner.begin(), inner.end());
      if (word.empty()) continue;
      auto equals = word.find('=');
      bool assignment = equals != std::string_view::npos && equals > 0 &&
                        word.substr(0, equals).find('/') == std::string_view::npos;
      if (assignment) continue;
      std::string_view name = lastPathComponent(word);
      if (name.empty()) return std::nullopt;
      return std::string(name);
    }
  }
  return std::nullopt;
}

}  // namespace orvane
