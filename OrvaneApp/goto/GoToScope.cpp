/*
 * Keeps one table row for each scope, with its title, prefix character and item kind, and answers
 * the lookups from it. Parsing walks the same table for a matching prefix, while cycling steps
 * through `kGoToScopes`.
 */
#include "OrvaneApp/goto/GoToScope.h"

namespace orvane {
namespace {

struct ScopeRow {
  GoToScope scope;
  std::string_view title;
  std::optional<char> prefix;
  std::optional<GoToItem::Kind> kind;
};

// The rows must stand in the enum's order, since `row` uses the enum value as the index: `panes`
// is 1 and reads the second row.
constexpr std::array<ScopeRow, 5> kRows{{
    {GoToScope::all, "All", std::nullopt, std::nullopt},
    {GoToScope::panes, "Panes", '@', GoToItem::Kind::pane},
    {GoToScope::workspaces, "Workspaces", '#', GoToItem::Kind::workspace},
    {GoToScope::commands, "Commands", '>', GoToItem::Kind::command},
    {GoToScope::text, "Text", '/', GoToItem::Kind::text},
}};

const ScopeRow& row(GoToScope scope) { return kRows[static_cast<size_t>(scope)]; }

}  // namespace

std::string_view goToScopeTitle(GoToScope scope) { return row(scope).title; }
std::optional<char> goToScopePrefix(GoToScope scope) { return row(scope).prefix; }
std::optional<GoToItem::Kind> goToScopeKind(GoToScope scope) { return row(scope).kind; }

std::optional<std::pair<GoToScope, std::string>> goToScopeParse(std::string_view query, GoToScope scope) {
  if (scope != GoToScope::all || query.empty()) return std::nullopt;
  for (const ScopeRow& r : kRows) {
    // "@zsh" gives `panes` and "zsh"; "@" alone gives `panes` and an empty query.
    if (r.prefix && query.front() == *r.prefix) return std::pair{r.scope, std::string(query.substr(1))};
  }
  return std::nullopt;
}

GoToScope goToScopeCycled(GoToScope scope, bool forward) {
  const size_t count = kGoToScopes.size();
  const size_t index = static_cast<size_t>(scope);
  // Adding `count` before taking 1 keeps the unsigned index from going below zero: back from `all`
  // is (0 + 5 - 1) % 5 = 4, which is `text`.
  return kGoToScopes[forward ? (index + 1) % count : (index + count - 1) % count];
}

}  // namespace orvane
