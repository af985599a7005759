// Waits for a table viewer's background work in tests: runs the main loop
// until no job and no export is left, for at most ten seconds.
#pragma once

#include <chrono>
#include <thread>

#include "OrvaneApp/output/TerminalTableController.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::table_controller_test_util {

inline bool settle(const TerminalTableController& viewer) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (viewer.busy() || viewer.exporting()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  platform::MainLoop::runUntilIdle();
  return true;
}

}  // namespace orvane::table_controller_test_util
