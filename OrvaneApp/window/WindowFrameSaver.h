// The frame the next window opens at: the key window's, written a moment
// after its last move or resize, so that a drag writes it once.
#pragma once

#include <functional>
#include <memory>

namespace orvane {

class TerminalWindow;

class WindowFrameSaver {
 public:
  static constexpr double delay = 0.3;  // seconds after the last move

  WindowFrameSaver();

  // Runs work after a delay in seconds: the main queue's timer.
  std::function<void(double, std::function<void()>)> scheduleAfter;

  // The key window moved or was resized: its write starts over.
  void moved(const std::shared_ptr<TerminalWindow>& window);
  // A write still pending for the closing window is made now.
  void windowWillClose(const std::shared_ptr<TerminalWindow>& window);

 private:
  std::shared_ptr<bool> pending_;  // set to false to cancel the pending write
  std::weak_ptr<TerminalWindow> window_;
};

}  // namespace orvane
