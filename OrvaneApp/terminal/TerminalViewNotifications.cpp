// A terminal's side of desktop notifications: what the notification says
// about where it comes from, the record of a program's request, and the
// way back to the pane when one is clicked.
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

PaneNotificationOrigin TerminalView::notificationOrigin() const {
  PaneNotificationOrigin origin;
  if (customTitle_) {
    origin.terminal = *customTitle_;
  } else if (alias_) {
    origin.terminal = "@" + *alias_;
  } else {
    origin.terminal = paneTitle();
  }
  if (TerminalPanelHost* p = panel()) origin.workspace = p->workspaceName();
  if (remoteShell) {
    origin.host = remoteShell->host;
    origin.directory = remoteShell->directory;
  } else {
    origin.directory = terminalAbbreviateHome(workingDirectory_);
  }
  return origin;
}

void TerminalView::postNotification(const PaneNotificationSource& source,
                                    const std::optional<NotificationCommand>& command,
                                    const std::optional<std::string>& program, bool recorded) {
  if (const auto* request = std::get_if<PaneNotificationSource::Program>(&source.value); request && !recorded) {
    TerminalEvent event{.kind = "program.request"};
    if (!request->title.empty()) event.title = request->title;
    if (!request->body.empty()) event.message = request->body;
    recordActivity(event);
  }
  if (!settings_->notifications) return;
  PaneNotificationOrigin origin = notificationOrigin();
  if (command) {
    origin.command = command->text;
    if (command->directory && !command->directory->empty()) {
      // A remote directory means nothing with the local home folder.
      origin.directory = origin.host ? *command->directory : terminalAbbreviateHome(*command->directory);
    }
  }
  origin.program = program;
  settings_->notifications->post({.terminal = notificationID_, .source = source, .origin = std::move(origin)});
}

void TerminalView::comeForward() {
  platform::Window* w = window();
  if (w == nullptr) return;
  environment_->bringForward(*w);
  TerminalPanelHost* p = panel();
  if (p == nullptr || !p->selectPane(*this)) w->makeFirstResponder(this);
}

}  // namespace orvane
