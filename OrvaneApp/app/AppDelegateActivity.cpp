// The delegate's side of the activity log: working-directory changes
// batched per main-queue turn.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

void AppDelegate::recordDirectoryChange(TerminalView& terminal) {
  if (pendingDirectoryChanges_.empty()) {
    DispatchQueue::main().async([weak = weak_from_this()] {
      auto self = weak.lock();
      if (!self) return;
      auto batch = std::exchange(self->pendingDirectoryChanges_, {});
      for (const auto& entry : batch) {
        // The directory at the time the batch runs; a closed terminal has
        // nothing to report.
        if (auto t = entry.lock(); t && t->surface() != nullptr) self->commands_->recordTerminalEvent("pane.directory", *t);
      }
    });
  }
  const bool listed = std::any_of(pendingDirectoryChanges_.begin(), pendingDirectoryChanges_.end(),
                                  [&](const auto& entry) { return entry.lock().get() == &terminal; });
  if (!listed) pendingDirectoryChanges_.push_back(terminal.weakSelf());
}

}  // namespace orvane
