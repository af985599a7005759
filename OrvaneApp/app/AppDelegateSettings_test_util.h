// Engine configurations from config text and a real engine app joined to a
// delegate, for the delegate's settings tests.
#pragma once

#include <csignal>
#include <fstream>
#include <memory>
#include <string>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::delegate_settings_test {

// A fresh, finalized handle of config text; the caller frees it.
inline plinket_config_t configWith(const std::string& text) {
  testing::TempFolder folder;
  const auto file = folder.path / "config";
  std::ofstream(file) << text;
  plinket_config_t config = plinket_config_new();
  plinket_config_load_file(config, file.c_str());
  plinket_config_finalize(config);
  return config;
}

// An engine app whose host runtime is the delegate's, set as its engine
// app for the object's life.
struct EngineApp {
  std::shared_ptr<AppDelegate> delegate;
  plinket_config_t base = nullptr;
  plinket_app_t app = nullptr;
  plinket_host_runtime_s runtime{};

  explicit EngineApp(std::shared_ptr<AppDelegate> d) : delegate(std::move(d)) {
    // As in the application: a pty closing must be an error, not a signal.
    signal(SIGPIPE, SIG_IGN);
    base = configWith("");
    runtime = delegate->hostRuntime();
    app = plinket_app_new(&runtime, base);
    delegate->setPlinket(app);
  }
  ~EngineApp() {
    platform::MainLoop::runUntilIdle();
    delegate->setPlinket(nullptr);
    plinket_app_free(app);
    plinket_config_free(base);
  }
  EngineApp(const EngineApp&) = delete;
  EngineApp& operator=(const EngineApp&) = delete;

  void apply(const std::string& text) {
    plinket_config_t config = configWith(text);
    delegate->applySettings(config);
    plinket_config_free(config);
  }
};

}  // namespace orvane::delegate_settings_test
