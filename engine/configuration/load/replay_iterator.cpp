/*
 * Walks recorded steps and gives the parser that pulls from it one argument text at a time. Steps
 * that carry no argument act on the target record as they are passed, and the walk goes on to the
 * next one, so a single call may pass several steps. The parser has to work on the same record as
 * the iterator's `target`, or arguments and expansions would land in different records.
 */
#include "engine/configuration/load/replay_iterator.h"

#include "engine/base/log.h"
#include "engine/configuration/load/config_expand_paths.h"

namespace plinket::config {

namespace {

// Failures are logged and the step skipped; the step is not recorded again.
void append_diagnostic(Config& target, const Diagnostic& diagnostic) {
  // The copy lives in the target's arena because the source record may be released while the
  // target lives on, as theme_load does.
  Allocator arena = config_arena_allocator(target);
  auto copy = diagnostic_clone(diagnostic, arena);
  if (!copy) {
    log_warn("config", "error cloning diagnostic err={}", copy.error());
    return;
  }
  if (auto appended = diagnostic_list_append(target._diagnostics, arena, *copy); !appended) {
    log_warn("config", "error appending diagnostic err={}", appended.error());
  }
}

// All conditions must hold; an empty list holds.
bool conditions_hold(const ReplayStep& step, const ConditionalState& state) {
  for (const Conditional& conditional : step.conditions) {
    if (!conditional_holds(conditional, state)) return false;
  }
  return true;
}

std::optional<std::string_view> next(void* ctx) { return replay_iterator_next(*static_cast<ReplayIterator*>(ctx)); }

}  // namespace

std::optional<std::string_view> replay_iterator_next(ReplayIterator& iterator) {
  Config& target = *iterator.target;
  while (iterator.index < iterator.steps.size()) {
    // The index moves before the step acts, so a failed expansion is passed over and not tried
    // again.
    const ReplayStep& step = iterator.steps[iterator.index++];
    switch (step.kind) {
      case ReplayStepKind::arg: return step.text;
      case ReplayStepKind::expand:
        if (auto expanded = config_expand_paths(target, step.text); !expanded) {
          log_warn("config", "error expanding paths err={}", expanded.error());
        }
        break;
      case ReplayStepKind::conditional_arg:
        if (conditions_hold(step, target._conditional_state)) return step.text;
        break;
      case ReplayStepKind::diagnostic: append_diagnostic(target, step.diagnostic); break;
      case ReplayStepKind::dash_e: return "-e";
    }
  }
  return std::nullopt;
}

// The source keeps a pointer to the iterator, which must outlive the parse.
ArgumentSource replay_iterator_source(ReplayIterator& iterator) {
  return ArgumentSource{&iterator, next, argument_source_no_location};
}

}  // namespace plinket::config
