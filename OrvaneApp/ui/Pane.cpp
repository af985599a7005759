/*
 * Builds the alias prompt's text and puts a pane's identifier, taken from its own paneID(), on the
 * pasteboard in string form.
 */
#include "OrvaneApp/ui/Pane.h"

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

std::string Pane::aliasDetail(const std::string& kind) {
  return "Scripts address this " + kind +
         " as @alias. Aliases are unique. Leave it empty to remove the alias.";
}

void Pane::copyPaneID(ClipboardPasteboard& pasteboard) const {
  pasteboard.write({{"text/plain", TerminalID::string(paneID())}});
}

}  // namespace orvane
