#include "engine/font/cf_release_thread.h"

namespace plinket::font {

void cf_release_thread_destroy(CfReleaseThread* thread) {
  async_deinit(&thread->stop);
  async_deinit(&thread->wakeup);
  loop_deinit(&thread->loop);
  Allocator allocator = thread->allocator;
  allocator.destroy(thread);
}

}  // namespace plinket::font
