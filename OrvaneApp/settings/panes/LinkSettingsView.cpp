/*
 * Offers the file actions for the picker, reads and writes the chosen one through the settings
 * model, and words the help text from the current shortcut table. Nothing is cached, so a changed
 * shortcut shows the next time the text is requested.
 */
#include "OrvaneApp/settings/panes/LinkSettingsView.h"

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

std::vector<LinkSettingsView::Entry> LinkSettingsView::entries() {
  std::vector<Entry> entries;
  for (LinkFileAction action : kLinkFileActions)
    entries.push_back({action, std::string(linkFileActionTitle(action))});
  return entries;
}

LinkFileAction LinkSettingsView::selection() const { return model_.settings().linkFileAction(); }

void LinkSettingsView::choose(LinkFileAction action) { model_.settings().setLinkFileAction(action); }

std::string LinkSettingsView::helpText() const {
  std::string text(helpStart);
  // Without a chord there is no label, and the sentence simply ends after the start text.
  if (const auto label = model_.shortcuts().label(ShortcutAction::quickLook))
    return text + "; " + *label + " opens it in the default viewer.";
  return text + ".";
}

}  // namespace orvane
