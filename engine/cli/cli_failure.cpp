/*
 * Keeps two strings in one function-local static: a label, which stays until the next begin, and a
 * clause, which take moves out and leaves empty.
 */
#include "engine/cli/cli_failure.h"

#include <fmt/core.h>

#include <utility>

namespace plinket::cli {

namespace {

struct FailureNote {
  std::string action;
  std::string clause;
};

FailureNote& note() {
  static FailureNote state;
  return state;
}

}  // namespace

void cli_failure_begin(std::string_view action_name) {
  note().action = fmt::format("+{}", action_name);
  note().clause.clear();
}

// The view points into the stored string, so a later begin invalidates it.
std::string_view cli_failure_action() {
  return note().action.empty() ? std::string_view("the action") : std::string_view(note().action);
}

void cli_failure_note(std::string clause) { note().clause = std::move(clause); }

std::string cli_failure_take() { return std::exchange(note().clause, std::string()); }

}  // namespace plinket::cli
