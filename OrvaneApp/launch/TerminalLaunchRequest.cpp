/*
 * Turns a raw launch request into a normalised copy or a single refusal, settles which terminal it
 * may claim as its source, and builds the bash command line for its arguments. The checks read the
 * original and write to the copy, so a refused request changes nothing. filesWorkspaceRequests()
 * puts folders through the same checks before it compares them.
 */
#include "OrvaneApp/launch/TerminalLaunchRequest.h"

#include <algorithm>

#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/base/LaunchDirectory.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/Shell.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {
namespace {

using Validated = std::expected<TerminalLaunchRequest, TerminalLaunchFailure>;

std::unexpected<TerminalLaunchFailure> refuse(std::string message) {
  return std::unexpected(TerminalLaunchFailure(std::move(message)));
}

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool isValidPlaceReference(const std::string& reference) {
  return reference == TerminalLaunchRequest::here || TerminalLaunchRequest::isPaneReference(reference);
}

}  // namespace

bool TerminalLaunchRequest::isPaneReference(std::string_view text) {
  if (text.starts_with('@')) return TerminalAlias::isValid(text.substr(1));
  size_t digits = 0;
  // Hyphens may stand anywhere and do not count: a UUID of 36 characters with 4 hyphens gives 32
  // digits and passes, while "bee" gives 3 and fails.
  for (char c : text) {
    if (c == '-') continue;
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f'))) return false;
    ++digits;
  }
  return digits >= 4 && digits <= 32;
}

Validated TerminalLaunchRequest::validated(const std::optional<std::string>& base,
                                           const std::string& home) const {
  TerminalLaunchRequest out = *this;
  if (alias) {
    out.alias = QueryText::trimmed(*alias);
    if (!TerminalAlias::isValid(*out.alias)) return refuse(std::string(TerminalAlias::rule));
  }
  if (ifExisting && (*ifExisting != "focus" || !alias))
    return refuse("If existing must be focus and requires an alias.");
  if (place && place->reference && !isValidPlaceReference(*place->reference))
    return refuse("Use a pane ID (4\u201332 hex digits), @alias or ., not " +
                  QueryText::quoted(*place->reference) + ".");
  if (place && (workspace || newWorkspace)) return refuse("Give --place or --workspace, not both.");
  if (directory) {
    auto normalized = launchDirectory(*directory, base, home);
    if (!normalized) return std::unexpected(normalized.error());
    out.directory = std::move(*normalized);
  }
  if (workspace) {
    out.workspace = QueryText::trimmed(*workspace);
    const int64_t count = TerminalSession::characterCount(*out.workspace);
    // The length is taken from the trimmed name but the display check from the untrimmed one, so
    // "Logs\n" is refused although trimming would leave "Logs".
    if (count < 1 || count > TerminalSession::titleLimit || !QueryText::isDisplaySafe(*workspace))
      return refuse("Workspace must contain 1\u2013256 characters and no control characters.");
  }
  if (arguments) {
    const auto& list = *arguments;
    // Only the program must be nonempty; {"vim", ""} passes.
    if (list.empty() || list.front().empty() || std::any_of(list.begin(), list.end(), hasNul))
      return refuse("Command requires a nonempty executable and arguments without NUL.");
  }
  return out;
}

Validated TerminalLaunchRequest::validated(const std::optional<std::string>& base) const {
  return validated(base, WorkingDirectoryStore::homeFolder());
}

TerminalLaunchRequest TerminalLaunchRequest::sourcedBy(const QueryCaller& caller) const {
  TerminalLaunchRequest sourced = *this;
  // A live pane overrides whatever source the request names. A caller inside whose pane is gone
  // gets none, and one outside keeps its own.
  if (const auto pane = caller.livePane())
    sourced.source = pane->terminalID();
  else if (caller.who.kind != QueryCaller::Kind::outside)
    sourced.source.reset();
  return sourced;
}

std::optional<std::string> TerminalLaunchRequest::surfaceCommand() const {
  if (!arguments) return std::nullopt;
  std::string inner = "exec --";
  // Quoted twice, since two shells read it: the one given the whole line, then the bash that -c
  // starts. `exec` puts the program in bash's place, and `--` keeps a program name with a leading
  // hyphen from being read as an option.
  for (const std::string& argument : *arguments) inner += " " + Shell::quote(argument);
  return "/bin/bash --noprofile --norc -c " + Shell::quote(inner);
}

std::expected<std::vector<TerminalLaunchRequest>, TerminalLaunchFailure> filesWorkspaceRequests(
    const std::vector<std::string>& paths) {
  if (paths.empty()) return std::unexpected(TerminalLaunchFailure("Select a folder to open in Orvane."));
  std::vector<TerminalLaunchRequest> requests;
  for (const std::string& path : paths) {
    auto request = TerminalLaunchRequest{.directory = path, .newWorkspace = true}.validated();
    if (!request) return std::unexpected(request.error());
    // Compared after validation, so "/tmp/a" and "/tmp/a/../a" count as one folder when it exists.
    // One bad path refuses the whole batch.
    const bool seen = std::any_of(requests.begin(), requests.end(),
                                  [&](const TerminalLaunchRequest& r) { return r.directory == request->directory; });
    if (!seen) requests.push_back(std::move(*request));
  }
  return requests;
}

}  // namespace orvane
