// The Files service: folders that the file manager (or any program asking
// the desktop to open them with Orvane) hands over open as new workspaces,
// through the same launch queue as automation's launch requests.
#include <algorithm>

#include "OrvaneApp/app/AppDelegate.h"

namespace orvane {

namespace {

constexpr std::string_view kServiceTitle = "New Orvane Workspace Here";

}  // namespace

std::expected<std::vector<TerminalLaunchRequest>, TerminalLaunchFailure> AppDelegate::filesWorkspaceRequests(
    const std::vector<std::string>& paths) {
  if (paths.empty()) return std::unexpected(TerminalLaunchFailure("Select a folder to open in Orvane."));
  std::vector<TerminalLaunchRequest> requests;
  for (const std::string& path : paths) {
    auto request = TerminalLaunchRequest{.directory = path, .newWorkspace = true}.validated();
    if (!request) return std::unexpected(request.error());
    const bool seen = std::any_of(requests.begin(), requests.end(),
                                  [&](const TerminalLaunchRequest& r) { return r.directory == request->directory; });
    if (!seen) requests.push_back(std::move(*request));
  }
  return requests;
}

void AppDelegate::newOrvaneWorkspaceHere(const std::vector<std::string>& paths) {
  auto requests = filesWorkspaceRequests(paths);
  if (!requests) {
    application_->alert(std::string(kServiceTitle), requests.error().message, {"OK"});
    return;
  }
  for (TerminalLaunchRequest& request : *requests) {
    enqueueTerminalLaunch(std::move(request), [weak = weak_from_this()](TerminalLaunchQueue::Result result) {
      auto self = weak.lock();
      if (self && !result) self->application_->alert(std::string(kServiceTitle), result.error().message, {"OK"});
    });
  }
}

}  // namespace orvane
