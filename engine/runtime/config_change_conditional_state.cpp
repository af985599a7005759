/*
 * Decides whether a configuration depends on a changed part of the conditional state and, if so,
 * builds a second one by replaying its recorded steps under the new state. The source
 * configuration is only read, and the result is separate from it, so the caller ends up with two
 * to release.
 */
#include "engine/runtime/config_change_conditional_state.h"

#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/replay_iterator.h"

namespace plinket::runtime {

namespace {

// A part counts only if the configuration has a value conditional on it and its state differs. A
// light configuration without theme conditions is unaffected by a switch to dark.
bool conditional_state_affects(const config::Config& config, const config::ConditionalState& state) {
  const config::ConditionalState& evaluated = config._conditional_state;
  if ((config._conditional_set & config::kConditionalSetTheme) != 0 && evaluated.theme != state.theme)
    return true;
  if ((config._conditional_set & config::kConditionalSetOs) != 0 && evaluated.os != state.os) return true;
  return false;
}

Result<void> rebuild(config::Config& fresh, const config::Config& config, const Allocator& allocator) {
  config::ReplayIterator replay{&fresh, config._replay_steps.span()};
  if (auto replayed = config::cli_args_parse(fresh, allocator, config::replay_iterator_source(replay));
      !replayed) {
    return replayed;
  }
  return config::config_finalize(fresh);
}

}  // namespace

Result<std::optional<config::Config>> config_change_conditional_state(const config::Config& config,
                                                                      const config::ConditionalState& state) {
  if (!conditional_state_affects(config, state)) return std::nullopt;
  if (config._arena == nullptr) return fail(Error::InvalidState);
  // The parent allocator is used, not the arena itself, so the new configuration can outlive the
  // old one.
  Allocator allocator = config._arena->parent;
  auto fresh = config::config_default(allocator);
  if (!fresh) return fail(fresh.error());
  // Must be set before the rebuild, which picks the conditional values by it.
  fresh->_conditional_state = state;
  if (auto rebuilt = rebuild(*fresh, config, allocator); !rebuilt) {
    config::config_deinit(*fresh);
    return fail(rebuilt.error());
  }
  // The returned copy takes over what fresh holds, so fresh is not deinitialized here.
  return std::optional<config::Config>{*fresh};
}

}  // namespace plinket::runtime
