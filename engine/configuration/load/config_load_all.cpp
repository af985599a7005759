/*
 * Builds a finished record by running the loading steps in a fixed order on top of the defaults,
 * so that a later source can override an earlier one. The first failing step ends the sequence,
 * and the half-built record is freed before its error is returned.
 */
#include <string_view>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/config_load.h"

namespace plinket::config {

namespace {

Result<void> load_into(Config& config, const Allocator& allocator) {
  if (auto r = config_load_default_files(config, allocator, config_process_environment()); !r) return r;
  std::span<char*> argv = global_state().arguments;
  // Leaves out the program name. An empty argv has none, and begin() + 1 would then step past its
  // end.
  std::vector<std::string_view> arguments(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  if (auto r = config_load_cli_args(config, allocator, arguments); !r) return r;
  // Runs after the arguments, which can name further files or, through a rebuild, discard those
  // named by the default files.
  if (auto r = config_load_recursive_files(config, allocator); !r) return r;
  return config_finalize(config);
}

}  // namespace

Result<Config> config_load_all(const Allocator& allocator) {
  auto config = config_default(allocator);
  if (!config) return config;
  if (auto loaded = load_into(*config, allocator); !loaded) {
    config_deinit(*config);
    return fail(loaded.error());
  }
  return config;
}

}  // namespace plinket::config
