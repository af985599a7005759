/*
 * Keeps one window through a shared pointer and drops it from the main queue, holding itself only
 * weakly meanwhile.
 */
#include "OrvaneApp/ui/PresentedWindowSlot.h"

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

void PresentedWindowSlot::show(const Make& make) {
  if (!window_) {
    window_ = make([weak = weak_from_this()] {
      platform::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->window_.reset();
      });
    });
  }
  if (window_) window_->present();
}

}  // namespace orvane
