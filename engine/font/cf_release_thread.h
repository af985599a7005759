// The shaper's release thread ("cf_release"): as far as its teardown needs
// it, the record that owns the thread's loop and its two wake-ups.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/loop.h"

namespace plinket::font {

// Made through `allocator`, which also frees it.
struct CfReleaseThread {
  Allocator allocator = c_allocator();
  Loop loop;
  Async stop;
  Async wakeup;
};

// After the thread's loop has stopped: releases both wake-ups, closes the
// loop and frees the record.
void cf_release_thread_destroy(CfReleaseThread* thread);

}  // namespace plinket::font
