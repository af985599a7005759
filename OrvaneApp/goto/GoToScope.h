// What the go-to switcher searches: everything, or one kind of row, each
// single kind reachable by typing its prefix character first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "OrvaneApp/goto/GoToItem.h"

namespace orvane {

enum class GoToScope { all, panes, workspaces, commands, text };

// Declaration order: the scope bar's and the cycling's.
inline constexpr std::array<GoToScope, 5> kGoToScopes{GoToScope::all, GoToScope::panes, GoToScope::workspaces,
                                                      GoToScope::commands, GoToScope::text};

std::string_view goToScopeTitle(GoToScope scope);
std::optional<char> goToScopePrefix(GoToScope scope);
std::optional<GoToItem::Kind> goToScopeKind(GoToScope scope);

// Only in `all`: a query that starts with a scope's prefix gives that
// scope and the rest of the query, untrimmed. None keeps both as they are.
std::optional<std::pair<GoToScope, std::string>> goToScopeParse(std::string_view query, GoToScope scope);

// The next or previous scope, wrapping round at both ends.
GoToScope goToScopeCycled(GoToScope scope, bool forward);

}  // namespace orvane
