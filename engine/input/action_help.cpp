/*
 * Finds an action's help text by a linear scan of a table built from an included list, which is
 * checked at compile time against the action table.
 */
#include "engine/input/action_help.h"

#include "engine/input/action.h"

namespace plinket::input {
namespace {

struct HelpRow {
  std::string_view name;
  std::string_view text;
};

constexpr HelpRow kHelp[] = {
#define X(name, text) {#name, text},
#include "engine/input/action_help_texts.inc"
#undef X
};

constexpr std::string_view kKindNames[] = {
#define PLINKET_ACTION_NAME(name, parameter, fallback) #name,
    PLINKET_BINDING_ACTIONS(PLINKET_ACTION_NAME)
#undef PLINKET_ACTION_NAME
};

// Names must match one by one and in order, so adding, removing or moving a kind on one side alone
// stops the build.
constexpr bool help_follows_the_action_table() {
  if (std::size(kHelp) != std::size(kKindNames)) return false;
  for (size_t i = 0; i < std::size(kHelp); ++i) {
    if (kHelp[i].name != kKindNames[i]) return false;
  }
  return true;
}
static_assert(help_follows_the_action_table());

// The shortest and the longest kind names.
constexpr size_t kMinName = 3;
constexpr size_t kMaxName = 26;

}  // namespace

std::string_view action_help_text(std::string_view name) {
  // A kind name outside 3 to 26 characters needs these bounds widened, or its help comes back
  // empty.
  if (name.size() < kMinName || name.size() > kMaxName) return {};
  for (const HelpRow& row : kHelp) {
    if (row.name == name) return row.text;
  }
  return {};
}

}  // namespace plinket::input
