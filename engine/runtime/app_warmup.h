// The detached threads a freed app waits for: the ones plinket_app_new
// starts so that slow first uses happen off the host's thread (loading the
// colour emoji font here, building the renderer's pipelines), and the ones
// that end a closed surface's program. None touches engine state; freeing
// the app waits until they have ended, so that a process that exits next
// neither tears down the libraries they are still loading nor leaves a
// program behind.
#pragma once

#include "engine/base/error.h"

namespace plinket::runtime {

inline constexpr size_t kWarmupThreadStackSize = 16 << 20;
inline constexpr size_t kWarmupThreadGuardSize = 16 << 10;

// SystemResources when the attributes cannot be set or resources lack;
// Unexpected for any other refusal. `main` gets `argument`, and owns it
// once the thread has started.
Result<void> app_spawn_background_thread(void* (*main)(void*), void* argument = nullptr);

// Returns once no such thread runs any more.
void app_wait_for_background_threads();

void* font_warmup_thread_main(void*);

}  // namespace plinket::runtime
