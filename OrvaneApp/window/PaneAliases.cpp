#include "OrvaneApp/window/PaneAliases.h"

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

std::expected<void, TerminalAlias::Refusal> PaneAliases::set(std::optional<std::string> alias, DelegatePane& pane) {
  if (alias) {
    alias = QueryText::trimmed(*alias);
    if (alias->empty()) alias.reset();
  }
  if (alias) {
    if (!TerminalAlias::isValid(*alias))
      return std::unexpected(std::pair{TerminalAlias::Error::invalid, *alias});
    if (auto holder = registry_->aliasedTerminal(*alias)) {
      if (holder.get() != &pane) return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    } else if (auto preview = registry_->aliasedPreview(*alias); preview && preview.get() != &pane) {
      return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    }
  }
  const std::optional<std::string> before = pane.alias();
  pane.setAlias(alias);
  const bool differs =
      before.has_value() != alias.has_value() || (before && !TerminalAlias::equal(*before, *alias));
  if (differs && changed) changed(pane);
  if (auto canvas = pane.canvasView()) canvas->updateControls();
  if (stored) stored(pane);
  return {};
}

}  // namespace orvane
