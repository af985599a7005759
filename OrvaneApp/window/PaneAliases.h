// Pane aliases: short names, unique across the application, by which
// scripts and the command-line companion address terminals and previews.
// No index is kept: every check walks the registry's windows, so an alias
// goes with its pane. The alias is asked for in a sheet on the pane's
// window.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "OrvaneApp/base/TerminalAlias.h"

namespace orvane {

namespace platform {
class Window;
}  // namespace platform

class DelegatePane;
class TerminalWindow;
class WindowRegistry;

class PaneAliases : public std::enable_shared_from_this<PaneAliases> {
 public:
  // The sheets asked here answer through a weak handle, so that one
  // answered after its asker is gone does nothing.
  static std::shared_ptr<PaneAliases> make(std::shared_ptr<WindowRegistry> registry);

  // Set by the owner: a pane whose alias changed, a pane whose alias was
  // set, changed or not, and an alert with a title and a message for an
  // alias refused, over the pane's window.
  std::function<void(DelegatePane&)> changed;
  std::function<void(DelegatePane&)> stored;
  std::function<void(const std::string& title, const std::string& message, platform::Window* parent)> alert;

  // Sets, changes or clears a pane's alias, trimmed; the error is the alias
  // used.
  std::expected<void, TerminalAlias::Refusal> set(std::optional<std::string> alias, DelegatePane& pane);
  // Asks for the front window's focused pane's alias.
  void promptForFront();
  // Asks for a pane's alias in a sheet on its window (or on `window`).
  void prompt(const std::shared_ptr<DelegatePane>& pane, std::shared_ptr<TerminalWindow> window = nullptr);

 private:
  explicit PaneAliases(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}

  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
