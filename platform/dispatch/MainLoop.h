// The application's run loop: the default GLib main context, run on the
// main thread. Main-queue work, GTK's events and timers all run from it.
#pragma once

namespace orvane::platform {

class MainLoop {
 public:
  // Runs until quit(); the thread that calls it becomes the main queue's
  // thread.
  static void run();
  // Ends run() after the current iteration; callable from any thread.
  static void quit();
  // Runs everything that is ready without waiting (tests, and steps that
  // must drain the queue before going on).
  static void runUntilIdle();
  // The thread that last ran the loop, or the process's first thread
  // before any did.
  static bool isMainThread();
};

}  // namespace orvane::platform
