// The Files service: folders that the file manager (or any program asking
// the desktop to open them with Orvane) hands over open as new workspaces,
// through the same launch queue as automation's launch requests.
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

constexpr std::string_view kServiceTitle = "New Orvane Workspace Here";

}  // namespace

// The file manager has the keyboard, if anyone does: the refusal belongs
// to the window the workspaces were to open in.
void AppDelegate::serviceAlert(const std::string& message) {
  application_->alert(std::string(kServiceTitle), message, {"OK"}, registry_->activeTerminalWindow().get());
}

void AppDelegate::newOrvaneWorkspaceHere(const std::vector<std::string>& paths) {
  auto requests = filesWorkspaceRequests(paths);
  if (!requests) {
    // The desktop waits for its request to be taken: the refusal shows after.
    platform::DispatchQueue::main().async([weak = weak_from_this(), message = requests.error().message] {
      if (auto self = weak.lock()) self->serviceAlert(message);
    });
    return;
  }
  for (TerminalLaunchRequest& request : *requests) {
    enqueueTerminalLaunch(std::move(request), [weak = weak_from_this()](TerminalLaunchQueue::Result result) {
      auto self = weak.lock();
      if (self && !result) self->serviceAlert(result.error().message);
    });
  }
}

}  // namespace orvane
