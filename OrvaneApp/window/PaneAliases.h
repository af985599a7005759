// Pane aliases: short names, unique across the application, by which
// scripts and the command-line companion address terminals and previews.
// No index is kept: every check walks the registry's windows, so an alias
// goes with its pane.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "OrvaneApp/base/TerminalAlias.h"

namespace orvane {

class DelegatePane;
class WindowRegistry;

class PaneAliases {
 public:
  explicit PaneAliases(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}

  // Set by the owner: a pane whose alias changed, and a pane whose alias
  // was set, changed or not.
  std::function<void(DelegatePane&)> changed;
  std::function<void(DelegatePane&)> stored;

  // Sets, changes or clears a pane's alias, trimmed; the error is the alias
  // used.
  std::expected<void, TerminalAlias::Refusal> set(std::optional<std::string> alias, DelegatePane& pane);

 private:
  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
