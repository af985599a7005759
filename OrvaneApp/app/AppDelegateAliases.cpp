// Pane aliases: short names, unique across the application, by which
// scripts and the command-line companion address terminals and previews.
// The delegate keeps no index: every lookup walks the open windows, so an
// alias goes with its pane.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

std::expected<void, TerminalAlias::Refusal> AppDelegate::setAlias(std::optional<std::string> alias,
                                                                  DelegatePane& pane) {
  if (alias) {
    alias = QueryText::trimmed(*alias);
    if (alias->empty()) alias.reset();
  }
  if (alias) {
    if (!TerminalAlias::isValid(*alias))
      return std::unexpected(std::pair{TerminalAlias::Error::invalid, *alias});
    if (auto holder = registry_->aliasedTerminal(*alias)) {
      if (holder.get() != &pane) return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    } else if (auto preview = commands_->aliasedPreview(*alias); preview && preview.get() != &pane) {
      return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    }
  }
  const std::optional<std::string> before = pane.alias();
  pane.setAlias(alias);
  const bool changed =
      before.has_value() != alias.has_value() || (before && !TerminalAlias::equal(*before, *alias));
  if (changed) {
    const std::optional<std::any> actor = commands_->queryActor();
    commands_->recordPaneEvent("pane.alias", pane, actor ? &*actor : nullptr);
  }
  if (auto canvas = pane.canvasView()) canvas->updateControls();
  scheduleSessionSave();
  return {};
}

}  // namespace orvane
