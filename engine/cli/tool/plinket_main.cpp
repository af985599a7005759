// A host of the engine's command-line actions: "plinket +list-keybinds"
// and the others run from a shell. Without an action there is nothing for
// it to do.
#include <cstdio>

#include "engine/base/global_state.h"
#include "engine/cli/cli_run.h"
#include "engine/plinket.h"

int main(int argc, char** argv) {
  if (plinket_init(static_cast<uintptr_t>(argc), argv) != PLINKET_SUCCESS) {
    std::fputs("Unable to initialize libplinket\n", stderr);
    return 1;
  }
  plinket_cli_try_action();
  std::fputs("plinket: no action given; try plinket +help\n", stderr);
  // As after an action: exit must not race the crash capture's start-up thread.
  plinket::global_state_deinit(plinket::global_state());
  return 1;
}
