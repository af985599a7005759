// Engine configurations from config text, a real engine app joined to a
// delegate, and a delegate over the application's own commands with saved
// settings of its own, for the delegate's settings tests.
#pragma once

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/FakeApplication_test_util.h"
#include "OrvaneApp/automation/AutomationActivity.h"
#include "OrvaneApp/automation/QueryAnswers.h"
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/jobs/EventLog.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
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
    delegate->engineSettings().apply(config);
    plinket_config_free(config);
  }
};

// The application's commands with saved settings, imported themes and a
// home of their own, on a real engine app; the desktop application stays a
// stand-in.
struct SavedSettingsDesk {
  TestDefaults defaults;
  testing::TempFolder home;
  testing::TempFolder themes;
  std::shared_ptr<testing::FakeApplication> application = std::make_shared<testing::FakeApplication>();
  std::shared_ptr<AppCommands> commands = AppCommands::make();
  std::shared_ptr<AppDelegate> delegate;
  std::unique_ptr<EngineApp> engine;  // released first

  SavedSettingsDesk() {
    AppEnvironment environment = AppEnvironment::make(
        {home.path, std::nullopt, std::nullopt, home.path / "run", home.path, getuid()}, defaults.defaults, nullptr);
    environment.importedThemes = themes.path;
    delegate = testing::makeTestDelegate(environment, application, commands);
    commands->setDelegate(delegate);
    engine = std::make_unique<EngineApp>(delegate);
  }
  ~SavedSettingsDesk() {
    engine.reset();
    commands->stopAutomation();
  }

  void apply(const std::string& text) { engine->apply(text); }
  // Starts the event log and the permissions, as the launch does with
  // automation.
  void startAutomation() { commands->startAutomation(); }
  // The settings.changed events logged, each as its keys and who caused it.
  std::vector<std::string> settingsEvents() const {
    std::vector<std::string> out;
    if (!commands->activity()) return out;
    for (const auto& entry : commands->activity()->log().entries().entries) {
      if (entry.event.type != OrvaneEvent::Kind::settingsChanged) continue;
      std::string text;
      for (const auto& key : entry.event.keys.value_or(std::vector<std::string>{})) text += key + " ";
      out.push_back(text + "by " + entry.event.actor.kind);
    }
    return out;
  }
};

}  // namespace orvane::delegate_settings_test
