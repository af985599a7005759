#include "OrvaneApp/ui/Pane.h"

#include "OrvaneApp/app/AppEnvironment.h"
#include "OrvaneApp/base/ClipboardPayload.h"

namespace orvane {

std::string Pane::aliasDetail(const std::string& kind) {
  return "Scripts address this " + kind +
         " as @alias. Aliases are unique. Leave it empty to remove the alias.";
}

void Pane::promptForAlias() {
  std::shared_ptr<PaneHost> host = paneHost();
  if (!host) return;
  auto run = [&host](TextPromptAlert& alert) { return host->runModal(alert); };
  std::optional<std::string> text =
      TextPromptAlert::promptForText("Set Alias", aliasDetail(paneKind()), alias().value_or(""), "Set", run);
  if (!text) return;
  if (auto stored = host->setAlias(*text, *this); !stored) host->showAlert("Set Alias", stored.error());
}

void Pane::copyPaneID(ClipboardPasteboard& pasteboard) const {
  pasteboard.write({{"text/plain", TerminalID::string(paneID())}});
}

void Pane::copyPaneID() const {
  if (const auto& pasteboard = AppEnvironment::current().pasteboard) copyPaneID(*pasteboard);
}

}  // namespace orvane
