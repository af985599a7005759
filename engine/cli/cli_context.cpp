/*
 * Fills the context of a command-line action from the process-wide state; arguments and
 * environment are views, not copies.
 */
#include "engine/cli/cli_context.h"

namespace plinket::cli {

CliContext cli_context_from_process() {
  GlobalState& state = global_state();
  CliContext context;
  context.allocator = state.allocator;
  // Without this check, size() - 1 would wrap round on an empty list.
  if (!state.arguments.empty()) {
    context.arguments = std::span<const char* const>(state.arguments.data() + 1, state.arguments.size() - 1);
  }
  context.environment = state.environment;
  context.io = &state.io_context;
  return context;
}

}  // namespace plinket::cli
