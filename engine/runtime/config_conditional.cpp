/*
 * Rebuilds a configuration for another theme by replaying its recorded steps into a fresh default,
 * using an allocator the caller chooses. An empty result means that the existing configuration can
 * stay in use; otherwise the caller owns the new one and the old one is unchanged.
 */
#include "engine/runtime/config_conditional.h"

#include "engine/config/load/cli_args.h"
#include "engine/config/load/config_finalize.h"
#include "engine/config/load/replay_iterator.h"

namespace plinket::runtime {

Result<std::optional<config::Config>> config_apply_conditional_state(const Allocator& allocator,
                                                                      const config::Config& config,
                                                                      const config::ConditionalState& state) {
  const bool theme_matters = (config._conditional_set & config::kConditionalSetTheme) != 0;
  // Only one operating system ever runs this build, so only the theme can differ.
  if (!theme_matters || config._conditional_state.theme == state.theme) return std::nullopt;
  auto fresh = config::config_default(allocator);
  if (!fresh) return fail(fresh.error());
  // Set before the steps are replayed, since they are evaluated against this state.
  fresh->_conditional_state = state;
  config::ReplayIterator replay{&*fresh, config._replay_steps.span()};
  Result<void> built = config::cli_args_parse(*fresh, allocator, config::replay_iterator_source(replay));
  // Finalizing runs only after a complete replay; a failure of either ends in the one clean-up
  // below, which frees the partly built configuration.
  if (built) built = config::config_finalize(*fresh);
  if (!built) {
    config::config_deinit(*fresh);
    return fail(built.error());
  }
  // Ownership passes to the returned copy, so fresh is not deinitialized on this path.
  return std::optional<config::Config>(*fresh);
}

}  // namespace plinket::runtime
