// The command line, and the process's own environment and arguments.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/configuration/load/args_iterator.h"
#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/config_expand_paths.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/configuration/load/replay_iterator.h"

namespace plinket::config {

namespace {

// A family on the command line replaces the families of the files.
void set_family_replace(Config& config, bool replace) {
  // The flag sits on each family separately, so giving just `font-family` leaves the bold and
  // italic families of the files alone.
  for (RepeatableString* family : {&config.font_family, &config.font_family_bold, &config.font_family_italic,
                                   &config.font_family_bold_italic}) {
    family->replace_on_next = replace;
  }
}

// Only the command line's own steps, into a fresh record.
Result<void> rebuild_without_files(Config& config, const Allocator& allocator, size_t first_step) {
  log_info("config", "config-default-files unset, discarding configuration from default files");
  // Everything is built in a second record, so a failure leaves `config` as it was.
  auto fresh = config_default(allocator);
  if (!fresh) return fail(fresh.error());
  fresh->_conditional_state = config._conditional_state;
  // This span looks into the old record's own steps, which must therefore outlive the replay.
  ReplayIterator replay{&*fresh, config._replay_steps.span().subspan(first_step)};
  if (auto replayed = cli_args_parse(*fresh, allocator, replay_iterator_source(replay)); !replayed) {
    config_deinit(*fresh);
    return replayed;
  }
  // Freed only now that the replay is done with its steps. `config` then takes over what `fresh`
  // holds, which is why `fresh` is not freed here.
  config_deinit(config);
  config = *fresh;
  return {};
}

Result<void> load(Config& config, const Allocator& allocator, std::span<const std::string_view> arguments) {
  // Forgets what the files said about this key, so that only an argument can trigger the rebuild
  // below.
  config.config_default_files = true;
  // Marks where the arguments' own steps begin: with 5 steps from files, a rebuild replays from
  // index 5 on.
  size_t first_step = config._replay_steps.count;
  set_family_replace(config, true);
  ArgsIterator iterator{arguments};
  if (auto parsed = cli_args_parse(config, allocator, args_iterator_source(iterator)); !parsed) return parsed;
  if (!config.config_default_files && config._replay_steps.count > first_step) {
    if (auto rebuilt = rebuild_without_files(config, allocator, first_step); !rebuilt) return rebuilt;
  }
  // Comes after a possible rebuild, so that the record which is kept gets its relative paths
  // expanded.
  return config_expand_paths_from_working_directory(config);
}

}  // namespace

EnvMap config_process_environment() { return env_map_from(global_state().environment); }

Result<void> config_load_cli_args(Config& config, const Allocator& allocator,
                                  std::span<const std::string_view> arguments) {
  auto loaded = load(config, allocator, arguments);
  // Cleared on failure as well as success; otherwise a family in an include loaded later could
  // replace the list instead of adding to it.
  set_family_replace(config, false);
  return loaded;
}

}  // namespace plinket::config
