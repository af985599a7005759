// The desktop's side of the delegate's tests: an application with scripted
// answers that records the alerts it shows, and a delegate over it and the
// application's own commands.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"

namespace orvane::testing {

class FakeApplication : public DelegateApplication {
 public:
  std::shared_ptr<TerminalWindow> key;
  std::shared_ptr<TerminalWindow> main;
  bool active = false;
  bool dark = false;
  bool quitting = false;
  bool confirms = true;
  // What happens while a confirmation waits for its answer, as the main
  // loop runs under a modal alert.
  std::function<void()> whileAsking;
  std::pair<bool, bool> quitAnswer{true, true};
  struct Alert {
    std::string kind, title, detail, action;
    bool checked = false;
  };
  std::vector<Alert> alerts;

  std::shared_ptr<TerminalWindow> keyWindow() const override { return key; }
  std::shared_ptr<TerminalWindow> mainWindow() const override { return main; }
  bool isActive() const override { return active; }
  int beeps = 0;
  bool editing = false;
  void beep() override { ++beeps; }
  bool editingText() const override { return editing; }
  bool isDark() const override { return dark; }
  bool systemIsQuitting() const override { return quitting; }
  void terminate() override {}
  bool sendAction(std::string_view, TerminalView*) override { return false; }
  bool openURL(std::string_view) override { return false; }
  bool confirm(const std::string& title, const std::string& detail, const std::string& action,
               platform::Window*) override {
    alerts.push_back({"confirm", title, detail, action});
    if (whileAsking) whileAsking();
    return confirms;
  }
  std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail,
                                  const std::string& action, bool checked, platform::Window*) override {
    alerts.push_back({"question", title, detail, action, checked});
    if (whileAsking) whileAsking();
    return quitAnswer;
  }
  int activations = 0;
  std::optional<double> screenScale;
  void activateIgnoringOtherApps() override { ++activations; }
  std::optional<double> mainScreenScale() const override { return screenScale; }
  size_t alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons,
               platform::Window*) override {
    alerts.push_back({"alert", message, detail, buttons.empty() ? "" : buttons[0]});
    return 0;
  }
};

// A delegate over the environment with the parts a test gives; the
// application's own commands and the desktop stand-in above otherwise.
inline std::shared_ptr<AppDelegate> makeTestDelegate(AppEnvironment environment,
                                                     std::shared_ptr<DelegateApplication> application = nullptr,
                                                     std::shared_ptr<AppCommands> commands = nullptr,
                                                     std::shared_ptr<KeptOutputStore> scrollback = nullptr) {
  if (!application) application = std::make_shared<FakeApplication>();
  const bool ownCommands = !commands;
  if (ownCommands) commands = AppCommands::make();
  auto delegate =
      AppDelegate::make({std::move(environment), std::move(application), commands, std::move(scrollback)});
  if (ownCommands) commands->setDelegate(delegate);
  return delegate;
}

}  // namespace orvane::testing
