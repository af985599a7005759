// The Window menu's commands: Name Window, asked in a sheet on the front
// window, and full screen for the key window, else the front one. Without
// a window they do nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orvane {

class TerminalWindow;
class WindowRegistry;

class WindowCommands : public std::enable_shared_from_this<WindowCommands> {
 public:
  static std::shared_ptr<WindowCommands> make(std::shared_ptr<WindowRegistry> registry);

  // Set by the owner: a window whose name was set.
  std::function<void(TerminalWindow&)> renamed;

  void promptForName();
  // The name as titles are kept; empty, none.
  void setName(const std::optional<std::string>& name, TerminalWindow& window);
  void toggleFullScreen();

 private:
  explicit WindowCommands(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}

  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
