/*
 * Collects changed terminals in pending_ and reports them from one block on the main queue. The
 * list has no lock, so changed must be called on that queue too.
 */
#include "OrvaneApp/automation/DirectoryChangeBatch.h"

#include <algorithm>
#include <utility>

#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

void DirectoryChangeBatch::changed(TerminalView& terminal) {
  // An empty list means no block is waiting, so only the first change schedules one.
  if (pending_.empty()) {
    platform::DispatchQueue::main().async([weak = weak_from_this()] {
      auto self = weak.lock();
      if (!self) return;
      // Emptied before reporting, so a change made inside report starts a new batch and leaves
      // this loop's list alone.
      auto batch = std::exchange(self->pending_, {});
      for (const auto& entry : batch) {
        // The directory at the time the batch runs.
        if (auto t = entry.lock(); t && t->surface() != nullptr && self->report) self->report(*t);
      }
    });
  }
  const bool listed = std::any_of(pending_.begin(), pending_.end(),
                                  [&](const auto& entry) { return entry.lock().get() == &terminal; });
  if (!listed) pending_.push_back(terminal.weakSelf());
}

}  // namespace orvane
