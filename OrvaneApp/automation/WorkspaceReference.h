// How callers name a workspace: a prefix of its ID in terminal ID form, or
// its own title. A match is exactly one workspace among the open ones; the
// failures say how to name it unambiguously.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

struct WorkspaceCandidate {
  Uuid id;
  std::optional<std::string> title;
  std::string name;  // the title, or "Workspace N"
  bool operator==(const WorkspaceCandidate&) const = default;
};

namespace WorkspaceReference {

struct Failure {
  enum class Case { ambiguous, untitled, notFound };
  Case kind = Case::notFound;
  std::string text;                            // ambiguous, notFound: as written
  std::vector<WorkspaceCandidate> candidates;  // ambiguous: every match; untitled: the one
  int64_t code() const;
  std::string description() const;
  QueryFailure queryFailure() const { return {code(), description()}; }
  bool operator==(const Failure&) const = default;
};

// The index of the one candidate the text names, or nothing when it names
// none; the list's order decides which matches are reported first.
std::expected<std::optional<size_t>, Failure> match(std::string_view text, std::span<const WorkspaceCandidate> candidates);

// The open workspace the text names, in window order; nothing when it
// names none.
std::expected<std::optional<WindowWorkspace>, QueryFailure> find(std::string_view text,
                                                                 const WindowRegistry& windows);
// The same, naming none being a failure.
std::expected<WindowWorkspace, QueryFailure> resolve(std::string_view text, const WindowRegistry& windows);

}  // namespace WorkspaceReference
}  // namespace orvane
