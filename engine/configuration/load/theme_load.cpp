// Loading a theme beneath a record's values. The theme's lines pass a
// filter first: a downloaded theme has no business choosing the command,
// the input or what programs may read, so those keys are refused there.
#include <unistd.h>

#include <algorithm>
#include <array>

#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/config_add_diagnostic.h"
#include "engine/configuration/load/line_iterator.h"
#include "engine/configuration/load/replay_iterator.h"
#include "engine/configuration/load/theme.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

// Names are compared whole and with case. The array size must equal the number of names: spare
// elements would be empty texts and would match an empty key.
constexpr std::array<std::string_view, 16> kRefusedKeys = {
    "command",           "initial-command",     "working-directory",          "env",
    "input",             "shell-integration",   "shell-integration-features", "enquiry-response",
    "keybind",           "command-palette-entry", "clipboard-read",           "clipboard-write",
    "clipboard-paste-protection", "title-report", "macos-auto-secure-input",  "macos-applescript",
};

// The theme's lines with the refused ones turned into diagnostics.
struct ThemeLines {
  LineIterator lines;
  Config* target = nullptr;
  // Set when `next` ends early. A source can return nothing but an entry or the end, so without
  // this field the failure would look like the end of the file.
  std::optional<Error> error;
};

// Path and key are copied since they are views of the theme file's name and of the entry just
// read, both of which the record outlives. Appending straight to the list records no step, so a
// replay does not repeat the diagnostic.
Result<void> refuse(ThemeLines& theme, std::string_view key) {
  Allocator arena = config_arena_allocator(*theme.target);
  auto path = text_copy(arena, theme.lines.path);
  if (!path) return fail(path.error());
  auto key_copy = text_copy(arena, key);
  if (!key_copy) return fail(key_copy.error());
  auto message = text_copy(arena, "not allowed in a theme");
  if (!message) return fail(message.error());
  DiagnosticLocation location{DiagnosticLocationKind::file, 0, *path, theme.lines.line};
  return diagnostic_list_append(theme.target->_diagnostics, arena, Diagnostic{location, *key_copy, *message});
}

std::optional<std::string_view> next(void* ctx) {
  auto& theme = *static_cast<ThemeLines*>(ctx);
  while (std::optional<std::string_view> entry = config_line_iterator_next(theme.lines)) {
    // Entries have the form "--key=value". For "--keybind=ctrl+a=quit" the first two characters
    // are dropped and the key ends at the first '=', which gives "keybind"; without a '=' the
    // whole rest is the key.
    std::string_view setting = entry->substr(2);
    std::string_view key = setting.substr(0, setting.find('='));
    if (!theme_key_refused(key)) return entry;
    if (auto refused = refuse(theme, key); !refused) {
      theme.error = refused.error();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The context here is the ThemeLines, so the line source is made anew around its iterator and
// asked with its own context.
Result<DiagnosticLocation> location(void* ctx, const Allocator& arena) {
  ArgumentSource lines = line_iterator_source(static_cast<ThemeLines*>(ctx)->lines);
  return lines.location(lines.ctx, arena);
}

// The theme's own steps up to a "-e" apply only in the current state.
Result<void> make_conditional(Config& fresh) {
  Allocator arena = config_arena_allocator(fresh);
  auto state = text_copy(arena, conditional_state_text(fresh._conditional_state, ConditionalKey::theme));
  if (!state) return fail(state.error());
  Conditional condition{ConditionalKey::theme, ConditionalOp::eq, *state};
  for (ReplayStep& step : fresh._replay_steps.span()) {
    if (step.kind == ReplayStepKind::dash_e) break;
    if (step.kind != ReplayStepKind::arg && step.kind != ReplayStepKind::conditional_arg) continue;
    // The new array holds the theme condition first and the step's own after it, and all must hold
    // on replay. A step with one condition gets two, one without any gets one.
    std::span<Conditional> conditions = arena.alloc_array<Conditional>(step.conditions.size() + 1);
    if (conditions.size() != step.conditions.size() + 1) return fail(Error::OutOfMemory);
    conditions[0] = condition;
    std::copy(step.conditions.begin(), step.conditions.end(), conditions.begin() + 1);
    step.kind = ReplayStepKind::conditional_arg;
    step.conditions = conditions;
  }
  return {};
}

// Order decides who wins: the theme's values are parsed first and the record's steps after them,
// so the later ones override. The theme's steps must be made conditional before the replay, or the
// user's own steps would be tied to the current appearance too.
Result<void> fill(Config& fresh, const Config& config, ThemeFile& file) {
  char buffer[2048];
  ThemeLines theme{LineIterator{file.fd, buffer, 0, 0, file.path}, &fresh, std::nullopt};
  ArgumentSource source{&theme, next, location};
  if (auto parsed = cli_args_parse(fresh, fresh._arena->parent, source); !parsed) return parsed;
  if (theme.error) return fail(*theme.error);
  if (auto stop = config_line_iterator_stop_message(theme.lines)) {
    // The iterator's count stands at the last line read, so the line that stopped it is one
    // further: stopping at the second line reports 1 + 1 = 2.
    auto noted = config_add_diagnostic(fresh, *stop, DiagnosticRecording::not_recorded,
                                       DiagnosticPlace{file.path, theme.lines.line + 1});
    if (!noted) return noted;
  }
  if (auto r = make_conditional(fresh); !r) return r;
  ReplayIterator replay{&fresh, config._replay_steps.span()};
  return cli_args_parse(fresh, fresh._arena->parent, replay_iterator_source(replay));
}

}  // namespace

bool theme_key_refused(std::string_view key) {
  return std::find(kRefusedKeys.begin(), kRefusedKeys.end(), key) != kRefusedKeys.end();
}

Result<void> theme_load(Config& config, ThemeFile file) {
  auto fresh = config_default(config._arena->parent);
  if (!fresh) {
    ::close(file.fd);
    return fail(fresh.error());
  }
  // The state has to be in place before the fill, which takes the theme condition from it and
  // judges the replayed conditional steps by it.
  fresh->_conditional_state = config._conditional_state;
  auto filled = fill(*fresh, config, file);
  ::close(file.fd);
  if (!filled) {
    config_deinit(*fresh);
    return fail(Error::OutOfMemory);
  }
  // The old record is released only now because the fill reads its steps. The assignment then
  // hands the new arena to the caller's record, so `fresh` must not be released after it.
  config_deinit(config);
  config = *fresh;
  return {};
}

}  // namespace plinket::config
