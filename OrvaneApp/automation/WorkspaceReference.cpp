/*
 * Finds the open workspace that a text names by ID prefix or title. match works on a plain
 * candidate list and answers with an index, nothing, or a failure. find builds that list from the
 * registry and maps the index back to a workspace, and resolve turns "nothing" into a notFound
 * failure. Both hand failures on as a QueryFailure, already reduced to code and sentence.
 */
#include "OrvaneApp/automation/WorkspaceReference.h"

#include <fmt/format.h>

namespace orvane::WorkspaceReference {

std::expected<std::optional<size_t>, Failure> match(std::string_view text, std::span<const WorkspaceCandidate> candidates) {
  // Text that is no ID prefix, such as "Build" or the three-digit "abc", leaves this empty and can
  // still match a title.
  std::optional<std::string> prefix = TerminalID::normalized(text);
  std::vector<size_t> matches;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const WorkspaceCandidate& candidate = candidates[i];
    bool byID = prefix && TerminalID::string(candidate.id).starts_with(*prefix);
    bool byTitle = candidate.title && QueryText::canonicallyEqual(*candidate.title, text);
    // One push per workspace, even when its title and its ID both fit, so it never competes with
    // itself.
    if (byID || byTitle) matches.push_back(i);
  }
  // Real matches are settled before the default-name check below: a workspace titled "Workspace 2"
  // is found even if an untitled one is shown under that name.
  if (matches.size() == 1) return matches.front();
  if (matches.size() > 1) {
    Failure failure{Failure::Case::ambiguous, std::string(text), {}};
    for (size_t i : matches) failure.candidates.push_back(candidates[i]);
    return std::unexpected(std::move(failure));
  }
  // A default name is never a reference, but it earns a hint.
  for (const WorkspaceCandidate& candidate : candidates)
    if (!candidate.title && candidate.name == text) return std::unexpected(Failure{Failure::Case::untitled, {}, {candidate}});
  return std::nullopt;
}

std::expected<std::optional<WindowWorkspace>, QueryFailure> find(std::string_view text,
                                                                 const WindowRegistry& windows) {
  auto open = windows.workspaces();
  std::vector<WorkspaceCandidate> candidates;
  // Candidates keep the order of open, so the index that match returns also picks from open.
  candidates.reserve(open.size());
  for (const auto& [window, workspace] : open)
    candidates.push_back({workspace.id, workspace.title, workspace.displayName});
  const auto found = match(text, candidates);
  if (!found) return std::unexpected(found.error().queryFailure());
  if (!*found) return std::optional<WindowWorkspace>{};
  return std::optional<WindowWorkspace>{std::move(open[**found])};
}

std::expected<WindowWorkspace, QueryFailure> resolve(std::string_view text, const WindowRegistry& windows) {
  auto found = find(text, windows);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(Failure{Failure::Case::notFound, std::string(text), {}}.queryFailure());
  return std::move(**found);
}

// Untitled and notFound share a code; their sentences tell them apart.
int64_t Failure::code() const { return kind == Case::ambiguous ? ReplyCode::ambiguous : ReplyCode::noMatch; }

std::string Failure::description() const {
  switch (kind) {
    case Case::ambiguous: {
      std::string out = QueryText::quoted(text) + " matches more than one workspace; use its ID:";
      for (const WorkspaceCandidate& candidate : candidates)
        out += fmt::format("\n  {}  {}", TerminalID::string(candidate.id), QueryText::quoted(candidate.name));
      return out;
    }
    case Case::untitled: {
      const WorkspaceCandidate& candidate = candidates.front();
      return fmt::format("{} has no name of its own. Use its ID, {}, or give it a name.", candidate.name,
                         TerminalID::string(candidate.id).substr(0, TerminalID::displayPrefix));
    }
    case Case::notFound: return fmt::format("No workspace matches {}.", QueryText::quoted(text));
  }
  return {};
}

}  // namespace orvane::WorkspaceReference
