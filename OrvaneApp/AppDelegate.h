// The application's central controller: it owns the one engine app and
// bridges the engine's wake-ups to ticks on the main queue. Only the
// engine bridge's state lives here so far; the windows, settings and
// services join it as they are built.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "engine/plinket.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
 public:
  // Ticks that take longer than this make the next one rest.
  static constexpr platform::DispatchDuration kTickRestThreshold = std::chrono::microseconds(250);
  static constexpr platform::DispatchDuration kTickRestLimit = std::chrono::milliseconds(4);

  static std::shared_ptr<AppDelegate> make();

  // Runs one paced engine tick; main thread only.
  void tick();

  // The callback record for plinket_app_new, with this delegate as its
  // userdata (not retained: the delegate lives as long as the process).
  plinket_host_runtime_s hostRuntime();

  plinket_app_t plinket() const { return plinket_; }
  void setPlinket(plinket_app_t app) { plinket_ = app; }
  bool wakeupPending() const { return wakeupPending_.load(std::memory_order_acquire); }
  std::optional<platform::DispatchInstant> tickRestsUntil() const { return tickRestsUntil_; }
  // The engine call a tick makes; tests put a timed stand-in here.
  void setEngineTick(std::function<void(plinket_app_t)> tick) { engineTick_ = std::move(tick); }

  // The engine's wake-up: from any engine thread.
  static void wakeup(void* userdata);

 private:
  AppDelegate() = default;
  void queueTick();

  plinket_app_t plinket_ = nullptr;
  std::atomic<bool> wakeupPending_{false};
  std::optional<platform::DispatchInstant> tickRestsUntil_;
  std::function<void(plinket_app_t)> engineTick_ = plinket_app_tick;
};

}  // namespace orvane
