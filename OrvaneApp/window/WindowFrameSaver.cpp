/*
 * Every move cancels the write before it through a shared flag and schedules another: after moves
 * at 0, 0.1 and 0.2 seconds, only the last write, due at 0.5, saves.
 */
#include "OrvaneApp/window/WindowFrameSaver.h"

#include <chrono>

#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

WindowFrameSaver::WindowFrameSaver() {
  scheduleAfter = [](double seconds, std::function<void()> work) {
    platform::DispatchQueue::main().asyncAfter(
        std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(seconds)),
        std::move(work));
  };
}

void WindowFrameSaver::moved(const std::shared_ptr<TerminalWindow>& window) {
  if (pending_) *pending_ = false;
  auto pending = std::make_shared<bool>(true);
  pending_ = pending;
  window_ = window;
  auto work = [pending, weakWindow = std::weak_ptr<TerminalWindow>(window)] {
    if (!*pending) return;
    if (auto still = weakWindow.lock()) still->saveFrame();
  };
  scheduleAfter(delay, std::move(work));
}

void WindowFrameSaver::windowWillClose(const std::shared_ptr<TerminalWindow>& window) {
  // Only the window moved last qualifies; closing another leaves the timer to do its work.
  if (pending_ && *pending_ && window_.lock() == window) {
    *pending_ = false;
    window->saveFrame();
  }
}

}  // namespace orvane
