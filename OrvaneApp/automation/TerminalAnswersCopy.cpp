// The upload and download verbs: files between this computer and the
// computer a terminal shows, either an idle local shell's folder or the
// host of the terminal's SSH session.
#include "OrvaneApp/automation/TerminalAnswers.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/session/LocalCopy.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

using CopyResult = std::expected<std::vector<std::string>, QueryFailure>;

// Relative names are meant as seen from the shell in `directory`, not from this process.
std::vector<std::string> resolvedIn(const std::vector<std::string>& files, const std::string& directory) {
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const auto& file : files) paths.push_back(LocalCopy::path(file, directory));
  return paths;
}

// Copies in the background and completes on the main queue.
void copyLocally(std::vector<std::string> sources, std::string folder, bool force, TerminalCopyDone done) {
  // The lambda owns its arguments because this function returns before the copy runs. It is
  // mutable so that `done` can be moved on to the main queue.
  platform::DispatchQueue::global().async([sources = std::move(sources), folder = std::move(folder), force,
                                           done = std::move(done)]() mutable {
    auto copied = LocalCopy::copy(sources, folder, force);
    // The system error's message is preferred when there is one; otherwise the copier's own
    // message is used.
    CopyResult result =
        copied ? CopyResult(std::move(*copied))
               : std::unexpected(QueryFailure{ReplyCode::cannotServe, copied.error().system
                                                                          ? copied.error().system.message()
                                                                          : copied.error().message});
    platform::DispatchQueue::main().async(
        [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
  });
}

}  // namespace

// Each path either fails through `completion` or hands it to one transfer. Refusals call it before
// this function returns, while a local copy calls it later on the main queue.
void TerminalAnswers::copy(const TerminalQuery& query, TerminalView& target, TerminalCopyDone completion) {
  const auto files = query.files.value_or(std::vector<std::string>{});
  const auto fail = [&](QueryFailure failure) { completion(std::unexpected(std::move(failure))); };
  if (query.verb == TerminalQuery::Verb::download) {
    const auto endpoint = target.copyEndpoint();
    if (!endpoint) return fail(endpoint.error());
    const std::string destination = query.destination.value_or("");
    if (endpoint->remote) return target.download(files, destination, query.force, std::move(completion));
    // Only the sources are resolved in the shell's folder; the destination is passed on as given.
    return copyLocally(resolvedIn(files, endpoint->directory), destination, query.force,
                       std::move(completion));
  }

  std::vector<std::string> sources = files;
  std::shared_ptr<TerminalView> peer;
  if (query.peer) {
    const auto record = TerminalReference::resolve(*query.peer, windows_.records());
    if (!record) return fail(record.error().queryFailure());
    auto view = liveTerminal(*record);
    if (!view) return fail(view.error());
    const auto endpoint = (*view)->copyEndpoint();
    if (!endpoint) return fail(endpoint.error());
    // From here on a set `peer` means that the sources are on an SSH host. Their names stay
    // unresolved for it, while a local peer merely supplies the folder for relative names.
    if (endpoint->remote)
      peer = *view;
    else
      sources = resolvedIn(files, endpoint->directory);
  }
  // Checked after the peer, so when both terminals are unusable the peer's error is the one
  // reported.
  const auto endpoint = target.copyEndpoint();
  if (!endpoint) return fail(endpoint.error());
  if (endpoint->remote) {
    if (peer)
      return fail({ReplyCode::cannotServe,
                   "Both terminals are on SSH hosts. Copy to this computer first, then to the other host."});
    // The destination stays optional here: an upload to a host may go without one.
    return target.upload(sources, query.destination, query.force, std::move(completion));
  }
  if (!query.destination)
    return fail({ReplyCode::cannotServe, "--tmp applies only to a terminal's orvane ssh session."});
  const std::string folder = LocalCopy::path(*query.destination, endpoint->directory);
  // An upload from a remote peer into a local terminal is run as the peer's download, into the
  // folder resolved against the target's directory.
  if (peer) return peer->download(sources, folder, query.force, std::move(completion));
  copyLocally(std::move(sources), folder, query.force, std::move(completion));
}

}  // namespace orvane
