#include "engine/configuration/record/replay.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

Result<std::span<const Conditional>> clone_conditions(std::span<const Conditional> conditions,
                                                      const Allocator& arena) {
  std::span<Conditional> copy = arena.alloc_array<Conditional>(conditions.size());
  if (copy.size() != conditions.size()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < conditions.size(); ++i) {
    auto value = text_copy(arena, conditions[i].value);
    if (!value) return fail(value.error());
    copy[i] = Conditional{conditions[i].key, conditions[i].op, *value};
  }
  return std::span<const Conditional>(copy);
}

}  // namespace

std::string_view conditional_state_text(const ConditionalState& state, ConditionalKey key) {
  if (key == ConditionalKey::os) return "linux";
  return state.theme == ConditionalTheme::dark ? "dark" : "light";
}

bool conditional_holds(const Conditional& conditional, const ConditionalState& state) {
  bool equal = conditional_state_text(state, conditional.key) == conditional.value;
  return equal == (conditional.op == ConditionalOp::eq);
}

Result<ReplayStep> replay_step_clone(const ReplayStep& step, const Allocator& arena) {
  ReplayStep copy{step.kind, {}, {}, {}};
  switch (step.kind) {
    case ReplayStepKind::conditional_arg: {
      auto conditions = clone_conditions(step.conditions, arena);
      if (!conditions) return fail(conditions.error());
      copy.conditions = *conditions;
      [[fallthrough]];
    }
    case ReplayStepKind::arg:
    case ReplayStepKind::expand: {
      auto text = text_copy(arena, step.text);
      if (!text) return fail(text.error());
      copy.text = *text;
      return copy;
    }
    case ReplayStepKind::diagnostic: {
      auto diagnostic = diagnostic_clone(step.diagnostic, arena);
      if (!diagnostic) return fail(diagnostic.error());
      copy.diagnostic = *diagnostic;
      return copy;
    }
    case ReplayStepKind::dash_e: return copy;
  }
  return copy;
}

Result<List<ReplayStep>> replay_steps_clone(const List<ReplayStep>& steps, const Allocator& arena) {
  List<ReplayStep> copy;
  if (auto room = list_reserve(copy, arena, steps.count); !room) return fail(room.error());
  for (const ReplayStep& step : steps.span()) {
    auto cloned = replay_step_clone(step, arena);
    if (!cloned) return fail(cloned.error());
    copy[copy.count++] = *cloned;
  }
  return copy;
}

}  // namespace plinket::config
